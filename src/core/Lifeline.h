#pragma once
// Lets whoever keeps an address into an object, past the call that handed it
// out, tell before each use whether the object still lives.
//
// Every game object carries a Lifeline (RootObject). A keeper holds a
// LifeWatch taken from it; the watch reads "gone" from the moment the object
// is destroyed, whoever destroys it (a map unload, a script's removal, an
// object's own death mark). A default watch watches nothing and never reads
// "gone": it stands for fields of things that last as long as the engine.

#include <memory>

class LifeWatch {
public:
    LifeWatch() noexcept = default;

    bool IsGone() const noexcept { return watching_ && token_.expired(); }

private:
    friend class Lifeline;
    explicit LifeWatch(std::weak_ptr<const char> token) noexcept : token_(std::move(token)), watching_(true) {}

    std::weak_ptr<const char> token_;
    bool watching_ = false;
};

class Lifeline {
public:
    Lifeline() noexcept = default;
    // A copy belongs to another object, with a life of its own.
    Lifeline(const Lifeline&) noexcept {}
    Lifeline& operator=(const Lifeline&) noexcept { return *this; }
    ~Lifeline() = default;

    // The token is made on the first watch: objects that nobody watches pay
    // for nothing but the empty pointer.
    LifeWatch Watch() const {
        if (!token_) token_ = std::make_shared<const char>('\0');
        return LifeWatch(token_);
    }

private:
    mutable std::shared_ptr<const char> token_;
};
