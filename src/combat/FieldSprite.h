#pragma once
// A combatant's figure on the battle field. The combatant does not move its
// figure frame by frame: it pushes instructions (move to a point, show a
// frame, select a state, yield until the next tick, count the shared busy
// counter up or down) onto the sprite's instruction queue, and the sprite
// plays them out once per combat tick.
//
// This is the sprite as its combatant sees it: position, height, attack
// offset, draw flags, visibility, the busy counter and the instruction
// queue. The states the scripts build, the playing of the queue and the
// drawing are the field-sprite family's; until it is in place a sprite keeps
// its instructions and shows nothing.

#include "core/DataBlock.h"

#include <cstdint>
#include <string>
#include <string_view>

// The sprite's own instruction codes (codes below 100 are the common codes
// of every action queue).
enum FieldSpriteCode : uint32_t {
    kFsMoveTo = 100,       // x, y, z (floats)
    kFsSetFrame = 101,     // frame
    kFsSetDrawFlags = 102, // flags
    kFsSelectState = 103,  // state name
    kFsWait = 104,         // ticks
    kFsYield = 105,        // nothing more this tick
    kFsResetState = 106,
    kFsBusyUp = 200,       // the shared busy counter + 1
    kFsBusyDown = 201,     // the shared busy counter - 1
};

class FieldSprite {
public:
    FieldSprite();
    ~FieldSprite();
    FieldSprite(const FieldSprite&) = delete;
    FieldSprite& operator=(const FieldSprite&) = delete;

    float GetX() const noexcept { return x_; }
    float GetY() const noexcept { return y_; }
    float GetZ() const noexcept { return z_; }
    float GetAttackOffset() const noexcept { return attackOffset_; }
    int32_t GetDrawFlags() const noexcept { return drawFlags_; }
    int32_t GetDrawX() const noexcept { return drawX_; }
    int32_t GetDrawY() const noexcept { return drawY_; }
    bool IsVisible() const noexcept { return visible_; }
    const std::string& GetActiveState() const noexcept { return activeState_; }
    int32_t* GetSyncCounter() const noexcept { return busyCounter_; }

    void SetVisible(bool visible) noexcept { visible_ = visible; }
    // Both recompute where the figure is drawn.
    void SetPosition(float x, float y, float z);
    void SetDrawingOffsets(int32_t x, int32_t y);
    void SetAttackOffset(float offset) noexcept { attackOffset_ = offset; }
    void SetDrawFlags(int32_t flags) noexcept { drawFlags_ = flags; }
    // The counter that instructions 200 and 201 count (borrowed; null: none).
    void SetSyncCounter(int32_t* counter) noexcept { busyCounter_ = counter; }
    // Selects the state of that name. Until the sprite builds its states
    // from its script it keeps the name it was asked for.
    void SetActiveDrawingList(std::string_view state);

    // Instructions, each a block named "X" on the queue. A code without
    // arguments, a code with one integer (101, 102, 104), a move (100) and a
    // state selection (103).
    void PushInstruction(uint32_t code);
    void PushInstruction(uint32_t code, int32_t value);
    void PushMove(float x, float y, float z);
    void PushState(std::string_view state);
    DataBlockQueue& GetInstructions() noexcept { return instructions_; }

    // One combat tick and one combat frame.
    void Update();
    void Draw();

private:
    void RecomputeDrawPosition();

    bool visible_ = false;
    std::string activeState_;
    int32_t* busyCounter_ = nullptr;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
    float attackOffset_ = 0.0f;
    int32_t drawingOffsetX_ = 0;
    int32_t drawingOffsetY_ = 0;
    int32_t drawX_ = 0;
    int32_t drawY_ = 0;
    int32_t drawFlags_ = 0;
    DataBlockQueue instructions_;
};
