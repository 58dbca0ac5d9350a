#pragma once
// Drawing lists and drawing packages: how a character's picture is composed.
//
// A drawing package is a row of animation slots (say 0 standing, 1 walking).
// A drawing list holds named entries, each a drawing package with a palette,
// and the state trees that pick the slot: every draw resolves the trees
// against the character's state booleans and then lets every enabled entry
// draw the animation in that slot, at the character's facing and animation
// time, layered in entry order.

#include "core/NamedList.h"
#include "core/PropertyManager.h"
#include "core/RootObject.h"
#include "world/ai/Animation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BitmapWrapper;
struct EngineGlobals;

class AIDrawingPackage : public RootObject {
public:
    static constexpr uint32_t kTypeCode = 1201;

    // The record gives the AI manager (which may be gone before the package)
    // and the drawing lists that may show it.
    explicit AIDrawingPackage(EngineGlobals& engine) noexcept;
    // Tells the AI manager, whose active drawing package this may be.
    ~AIDrawingPackage();
    AIDrawingPackage(const AIDrawingPackage&) = delete;
    AIDrawingPackage& operator=(const AIDrawingPackage&) = delete;

    // n empty slots in place of the old ones (none for n <= 0).
    void AllocateSpace(int32_t count);
    // For 0 <= index < count: the slot takes the AI manager's animation of
    // that name (empty when there is none).
    void SetAnimation(int32_t index, std::string_view animationName);
    void SetAnimation(int32_t index, Animation* animation) noexcept;
    // Empties every slot that shows this animation (it is being destroyed).
    void ForgetAnimation(const Animation* animation) noexcept;

    int32_t GetCount() const noexcept { return static_cast<int32_t>(slots_.size()); }
    Animation* GetSlot(int32_t index) const noexcept;
    // The slot animation's frame for a direction and frame index.
    BitmapWrapper* GetFrame(int32_t slot, int32_t direction, int32_t frame) const noexcept;

    // Draws the slot's frame for the time and direction into the image at
    // (x, y) in the palette; each failure prints its line and draws nothing.
    void DrawToImage(BitmapWrapper* image, int32_t stateIndex, int32_t palette, int32_t time, int32_t direction,
                     int32_t x, int32_t y, int32_t flags) const;

private:
    EngineGlobals& engine_;
    std::vector<Animation*> slots_;  // borrowed from the AI manager
};

class AIDrawingList : public RootObject {
public:
    static constexpr uint32_t kTypeCode = 1200;

    struct Entry {
        AIDrawingPackage* package = nullptr;  // borrowed from the AI manager
        int32_t palette = 0;
        bool enabled = true;
    };

    // The two fields the list draws by: the owner's animation time and
    // facing. Either may be null; the list then draws nothing. The list is
    // filed in the record's drawing lists, and finds the AI manager (which
    // may be gone before it) through the record.
    AIDrawingList(EngineGlobals& engine, const int32_t* time, const int32_t* direction);
    // Destroys the state trees (the list owns them) and tells the AI manager,
    // whose active drawing list or state list may be this one's.
    ~AIDrawingList();
    AIDrawingList(const AIDrawingList&) = delete;
    AIDrawingList& operator=(const AIDrawingList&) = delete;

    // Adds an enabled entry of palette 0 for the manager's drawing package
    // of that name; nothing when there is none.
    void AddPackage(std::string_view entryName, std::string_view packageName);
    void AddPackage(std::string_view entryName, AIDrawingPackage* package);
    // The first entry of the name takes another package (by name: nothing
    // when the manager has none of that name).
    void SwitchPackage(std::string_view entryName, std::string_view packageName);
    void SwitchPackage(std::string_view entryName, AIDrawingPackage* package);
    void SetPalette(std::string_view entryName, int32_t palette);
    void Enable(std::string_view entryName);
    void Disable(std::string_view entryName);
    void Remove(std::string_view entryName) { entries_.Remove(entryName); }
    void Clear() { entries_.Clear(); }
    void SetForcedPalette(int32_t palette) noexcept { forcedPalette_ = palette; }
    void SetDebug(bool on) noexcept { debug_ = on; }
    // Empties every entry that draws this package (it is being destroyed).
    void ForgetPackage(const AIDrawingPackage* package) noexcept;

    const Entry* FindEntry(std::string_view entryName) const { return entries_.Find(entryName); }
    int32_t GetEntryCount() const noexcept { return entries_.Count(); }
    AnimationState::StateList& GetStateLists() noexcept { return stateLists_; }

    // The slot the state trees choose: the first root state that resolves to
    // something other than -1, else -1.
    int32_t ResolveStateIndex() const;

    // Draws every enabled entry into the image at (x, y). The image is left
    // as the drawing target; the caller restores its own.
    void Draw(BitmapWrapper* image, int32_t x, int32_t y, int32_t flags);

    // One image a draw would put down: the frame, what it was when looked
    // at, the palette the entry asks for and the colour set in force while
    // it is drawn.
    struct Layer {
        const BitmapWrapper* frame = nullptr;
        uint64_t frameSerial = 0;
        uint64_t frameChanges = 0;
        int32_t palette = 0;
        int32_t colourSet = 0;
        bool operator==(const Layer&) const = default;
    };
    // The layers a draw would put down now, in order, without drawing; false
    // when a draw would do more than put them down (an entry that fails and
    // says so, the debugging lines): the list must then really be drawn.
    bool Compose(std::vector<Layer>& layers) const;
    // The one thing a draw changes besides the image: the current colour set,
    // as drawing these layers leaves it.
    static void ApplyPalettes(const std::vector<Layer>& layers);

    // The routing of the list name "ActiveAIDrawingList": a drawing list
    // publishes no fields of its own, so every name answers none.
    PropertyRef GetPropertyAddress(const std::string& item, const std::string& property) const;

private:
    Entry* FindMutable(std::string_view entryName) const { return entries_.Find(entryName); }
    // The manager's drawing package of that name, or null.
    AIDrawingPackage* ManagerPackage(std::string_view name) const;

    EngineGlobals& engine_;
    NamedList<Entry> entries_{4, true};
    const int32_t* time_;
    const int32_t* direction_;
    int32_t forcedPalette_ = -1;
    bool debug_ = false;
    // Root states of the trees, owned with their subtrees.
    AnimationState::StateList stateLists_{4, true};
};
