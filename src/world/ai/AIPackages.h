#pragma once
// AI packages: small behaviour objects that scripts build and either attach
// to a character or leave floating in the AI manager, which updates them once
// per world tick.
//
// A package is linked to the fields it works on (a character's state
// booleans, its animation timer, ...) through a packed address list handed to
// SyncPointers, or through its own address setters. Until then it does
// nothing.

#include "core/PropertyManager.h"
#include "core/RootObject.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EngineGlobals;

// Field addresses in the order a package's builder appended them. Each slot
// holds a whole pointer; reading past the end gives null, so a short list
// leaves a package unlinked instead of reading beyond it.
class PackedAddressList {
public:
    void Append(void* address) { addresses_.push_back(address); }
    std::size_t Size() const noexcept { return addresses_.size(); }
    void* At(std::size_t index) const noexcept { return index < addresses_.size() ? addresses_[index] : nullptr; }

    // Reads the list front to back.
    class Reader {
    public:
        explicit Reader(const PackedAddressList& list) noexcept : list_(list) {}
        void* Next() noexcept { return list_.At(position_++); }
        template <class T>
        T* NextAs() noexcept {
            return static_cast<T*>(Next());
        }

    private:
        const PackedAddressList& list_;
        std::size_t position_ = 0;
    };

private:
    std::vector<void*> addresses_;
};

// The addresses of a character's movement state: its four state booleans,
// its animation direction and its animation timer.
struct MovementState {
    bool* stationary = nullptr;
    bool* walking = nullptr;
    bool* trotting = nullptr;
    bool* running = nullptr;
    int32_t* direction = nullptr;
    int32_t* timer = nullptr;
};

class AIBasePackage : public RootEntity {
public:
    static constexpr uint32_t kTypeCode = 1000;

    // The record gives the AI manager (which may be gone before the package)
    // and the property manager.
    explicit AIBasePackage(EngineGlobals& engine) noexcept;
    // Tells the AI manager, whose active AI object this may be.
    ~AIBasePackage() override;
    AIBasePackage(const AIBasePackage&) = delete;
    AIBasePackage& operator=(const AIBasePackage&) = delete;

    // One tick of the package (base: nothing).
    void Update() override {}
    // Links the package to its subject's fields (base: nothing).
    virtual void SyncPointers(const PackedAddressList& addresses) { static_cast<void>(addresses); }
    // The map the package's character moved on was unloaded; the character
    // itself lives on (base: nothing).
    virtual void OnMapUnloaded() noexcept {}
    // A field of the package by name (base: none).
    virtual PropertyRef ResolveProperty(const std::string& name) {
        static_cast<void>(name);
        return {};
    }

    // The property manager's type code follows the answer: 0 when nothing
    // was found.
    PropertyRef GetPropertyAddress(const std::string& name);

    void Activate() noexcept { enabled_ = true; }
    void Deactivate() noexcept { enabled_ = false; }
    bool IsEnabled() const noexcept { return enabled_; }
    bool IsSynced() const noexcept { return synced_; }
    bool IsFinished() const noexcept { return finished_; }

    // The standard prefix of a set-up list: the addresses of "St|Stationary",
    // "St|Walking", "St|Trotting", "St|Running", "Dimensions",
    // "AnimDirection" and "AnimTimer", each asked of the subject's routing.
    using SubjectRouting = std::function<PropertyRef(const std::string& name)>;
    static void LinkStateProperties(PackedAddressList& addresses, const SubjectRouting& route);

    // Clears the four booleans and sets the named one: "Standing" (the
    // stationary one, which also rewinds the animation timer), "Walking",
    // "Trotting" or "Running"; any other name only clears them.
    static void SetMovementState(const MovementState& state, std::string_view name) noexcept;
    static void ClearMovementState(MovementState& state) noexcept { state = MovementState{}; }

    // True for the type codes of every package class, so that code holding a
    // RootObject can tell a package from the manager's other objects.
    static bool IsPackageType(uint32_t code) noexcept;

protected:
    EngineGlobals& engine_;
    bool enabled_ = true;
    bool synced_ = false;
    bool finished_ = false;
};

// Runs a script file each tick, as the manager's active AI object, so that
// the script can address the package that runs it.
class AIAutoScriptPackage : public AIBasePackage {
public:
    static constexpr uint32_t kTypeCode = 1302;

    explicit AIAutoScriptPackage(EngineGlobals& engine) noexcept;
    void Update() override;
    void SetScript(std::string_view name, int32_t code);
    const std::optional<std::string>& GetScriptName() const noexcept { return scriptName_; }
    int32_t GetScriptCode() const noexcept { return scriptCode_; }

private:
    std::optional<std::string> scriptName_;
    int32_t scriptCode_ = -1;
};

// Copies one integer field into another each tick.
class AIValueRouter : public AIBasePackage {
public:
    static constexpr uint32_t kTypeCode = 1300;

    explicit AIValueRouter(EngineGlobals& engine) noexcept;
    void Update() override;
    // Sets both addresses; a missing one is reported (and kept missing). Once
    // the owner of either is gone the router copies nothing.
    virtual void SetPointers(KeptField<int32_t> source, KeptField<int32_t> destination);

protected:
    KeptField<int32_t> source_;
    KeptField<int32_t> destination_;
};

// Copies one integer field into another each tick, scaled.
class AIValueScaleRouter : public AIValueRouter {
public:
    static constexpr uint32_t kTypeCode = 1301;

    explicit AIValueScaleRouter(EngineGlobals& engine) noexcept;
    void Update() override;
    void SetScaler(float scaler) noexcept { scaler_ = scaler; }
    float GetScaler() const noexcept { return scaler_; }

private:
    float scaler_ = 1.0f;
};

// Forces a character's frame (animation timer) and facing each tick.
class AIFrameSetter : public AIBasePackage {
public:
    static constexpr uint32_t kTypeCode = 1400;

    explicit AIFrameSetter(EngineGlobals& engine) noexcept;
    void Update() override;
    virtual void SetPointers(int32_t* frame, int32_t* direction) noexcept;
    // -1 leaves that field alone.
    void SetFrame(int32_t frame, int32_t direction) noexcept;

private:
    int32_t* frame_ = nullptr;
    int32_t* direction_ = nullptr;
    int32_t forcedFrame_ = -1;
    int32_t forcedDirection_ = -1;
};
