#pragma once
// A combatant's figure on the battle field. The combatant does not move its
// figure frame by frame: it pushes instructions (move to a point, show a
// frame, select a state, yield until the next tick, count the shared busy
// counter up or down) onto the sprite's instruction queue, and the sprite
// plays them out once per combat tick.
//
// Its looks are states, each a drawing list of animated layers, which the
// sprite's script builds (FieldSpriteAnimation.h); the active state steps
// every tick, and its canvas is composed again whenever what it shows changes.

#include "combat/FieldSpriteAnimation.h"
#include "core/DataBlock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BitmapWrapper;
struct EngineGlobals;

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
    // The largest canvas side a script may ask for.
    static constexpr int32_t kMaxCanvasSide = 4096;

    // The record it lives in: its catalogue, sound manager, drawing mode and
    // drawing switches, read when they are used (they change over its life).
    explicit FieldSprite(EngineGlobals& engine);
    // The states and any instructions still queued go with the sprite, and
    // the catalogue forgets it (scripts build it as the active object).
    ~FieldSprite();
    FieldSprite(const FieldSprite&) = delete;
    FieldSprite& operator=(const FieldSprite&) = delete;

    float GetX() const noexcept { return x_; }
    float GetY() const noexcept { return y_; }
    float GetZ() const noexcept { return z_; }
    int32_t GetIntY() const noexcept;
    float GetAttackOffset() const noexcept { return attackOffset_; }
    int32_t GetDrawFlags() const noexcept { return drawFlags_; }
    int32_t GetDrawX() const noexcept { return drawX_; }
    int32_t GetDrawY() const noexcept { return drawY_; }
    int32_t GetPalette() const noexcept { return palette_; }
    int32_t GetDrawingOffsetX() const noexcept { return drawingOffsetX_; }
    int32_t GetDrawingOffsetY() const noexcept { return drawingOffsetY_; }
    bool IsVisible() const noexcept { return visible_; }
    int32_t* GetSyncCounter() const noexcept { return busyCounter_; }
    const BitmapWrapper* GetCanvas() const noexcept { return canvas_.get(); }
    int32_t GetWaitCounter() const noexcept { return waitCounter_; }

    void SetVisible(bool visible) noexcept { visible_ = visible; }
    // Both recompute where the figure is drawn.
    void SetPosition(float x, float y, float z);
    void SetDrawingOffsets(int32_t x, int32_t y);
    void SetAttackOffset(float offset) noexcept { attackOffset_ = offset; }
    void SetDrawFlags(int32_t flags) noexcept { drawFlags_ = flags; }
    // -1: drawn without switching the palette.
    void SetPalette(int32_t palette) noexcept { palette_ = palette; }
    // A new canvas of that size (the old one goes).
    void SetCanvasSize(int32_t width, int32_t height);
    // The counter that instructions 200 and 201 count (borrowed; null: none).
    void SetSyncCounter(int32_t* counter) noexcept { busyCounter_ = counter; }

    // ---- states ----
    // Appends the state; the sprite owns it (nothing for an empty one).
    void AddDrawingList(std::string_view state, std::unique_ptr<FieldSpriteDrawingList> list);
    // The first state of that name becomes active; none when missing.
    void SetActiveDrawingList(std::string_view state);
    // Every layer of the active state shows that frame.
    void SetFrame(int32_t frame);
    void ClearDrawingLists();
    FieldSpriteDrawingList* GetActiveDrawingList() const noexcept { return active_; }
    // The first state of that name, or null.
    FieldSpriteDrawingList* FindDrawingList(std::string_view state) const noexcept;
    int32_t GetStateCount() const noexcept { return static_cast<int32_t>(states_.size()); }

    // Instructions, each a block named "X" on the queue. A code without
    // arguments, a code with one integer (101, 102, 104), a move (100) and a
    // state selection (103).
    void PushInstruction(uint32_t code);
    void PushInstruction(uint32_t code, int32_t value);
    void PushMove(float x, float y, float z);
    void PushState(std::string_view state);
    DataBlockQueue& GetInstructions() noexcept { return instructions_; }

    // One combat tick: the active state steps, then the queue plays until an
    // instruction stops it for this tick.
    void Update();
    // One combat frame: the active state composed on the canvas, the canvas
    // drawn at the draw position onto the current target.
    void Draw();

private:
    // What the canvas was last composed from: the same again draws the
    // canvas as it is.
    struct CanvasStamp {
        const FieldSpriteDrawingList* list = nullptr;
        std::vector<const BitmapWrapper*> images;
        std::vector<uint64_t> imageStates;  // serial and change count of each
        int32_t colourSet = 0;
        uint64_t canvasSerial = 0;
        uint64_t canvasChanges = 0;
        int blender[3] = {0, 0, 0};
        bool operator==(const CanvasStamp&) const = default;
    };
    CanvasStamp StampNow() const;
    void RecomputeDrawPosition();
    void Perform(const DataBlock& block);
    // Tells the catalogue that the states are going away (a script may have
    // left one as its active object).
    void ForgetStates() const noexcept;

    EngineGlobals& engine_;
    bool visible_ = false;
    std::vector<std::pair<std::string, std::unique_ptr<FieldSpriteDrawingList>>> states_;
    FieldSpriteDrawingList* active_ = nullptr;
    int32_t* busyCounter_ = nullptr;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
    float attackOffset_ = 0.0f;
    std::unique_ptr<BitmapWrapper> canvas_;
    CanvasStamp canvasStamp_;
    bool canvasCurrent_ = false;
    int32_t palette_ = -1;
    int32_t drawingOffsetX_ = 0;
    int32_t drawingOffsetY_ = 0;
    int32_t drawX_ = 0;
    int32_t drawY_ = 0;
    int32_t drawFlags_ = 0;
    DataBlockQueue instructions_;
    int32_t waitCounter_ = 0;
    bool keepRunning_ = false;
    bool endFlag_ = false;
};
