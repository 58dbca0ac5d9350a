#pragma once
// Small entities for the entity manager's tests and benchmark: a fixed type
// code and draw depth, a journal of what was called on them, and an optional
// action run in their update.

#include "core/RootObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace entitytest {

// What the stubs did, in order: "U:name" for an update, "D:name" for a draw,
// "~name" for a destruction.
using Journal = std::vector<std::string>;

class StubEntity : public RootEntity {
public:
    StubEntity(std::string name, uint32_t typeCode, int32_t depth, Journal* journal = nullptr)
        : name_(std::move(name)), depth_(depth), journal_(journal) {
        type = typeCode;
    }
    ~StubEntity() override { Note("~"); }
    StubEntity(const StubEntity&) = delete;
    StubEntity& operator=(const StubEntity&) = delete;

    void Update() override {
        Note("U:");
        if (onUpdate) onUpdate();
    }
    int32_t GetDrawDepth() override { return depth_; }
    void Draw(BitmapWrapper*, Camera*) override { Note("D:"); }

    void SetDepth(int32_t depth) { depth_ = depth; }
    std::function<void()> onUpdate;

private:
    void Note(const char* what) {
        if (journal_ != nullptr) journal_->push_back(what + name_);
    }

    std::string name_;
    int32_t depth_;
    Journal* journal_;
};

constexpr uint32_t kNPCType = 3001;
constexpr uint32_t kObjectType = 2100;

}  // namespace entitytest
