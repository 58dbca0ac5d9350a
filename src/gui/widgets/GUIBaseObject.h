#pragma once
// The base of every widget and window: a place in the tree (name, path,
// parent, ordered children), a rectangle in the parent's frame, an own
// off-screen surface that is rendered anew only when marked, an optional
// border that is both decoration and drag handle, and the recursive input and
// drawing walks.
//
// A marked object whose class can describe what it shows (ShownState) is
// rendered only when that description, or something drawn under it, differs
// from the one of its last render; otherwise its surface still holds exactly
// those pixels and is blitted as it is. Windows are marked on every frame, so
// this is what keeps a still window from being composed anew each time.
//
// Ownership: an object owns its surface and its children; the child list
// itself borrows its values, so that a child can be unregistered without being
// destroyed. The GUI manager owns the top-level objects.
//
// Every object is handed the engine record it lives in: the managers it
// reaches (the GUI manager, the property manager, the resource catalogue,
// the keyboard, the script host) come and go over its life, and the record is
// where it finds whether each is there at the moment of use.

#include "core/NamedList.h"
#include "core/PropertyManager.h"
#include "core/RootObject.h"
#include "resources/DeferredBitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class GUIManager;
struct EngineGlobals;

// What an object shows, as bytes: everything its Render reads (pictures,
// texts, colours, positions), written by the object's class. Two equal
// descriptions render equal pixels.
class ShownState {
public:
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void AddText(std::string_view text) {
        Add(text.size());
        bytes_.append(text);
    }
    void AddText(const std::string& text) { AddText(std::string_view(text)); }
    // A picture the object draws. A palette-indexed one is drawn in whatever
    // colour set is current at the time, which no description can follow.
    void AddImage(const BitmapWrapper* image);
    bool IsDescribable() const noexcept { return describable_; }
    void AddText(const std::optional<std::string>& text) {
        Add(text.has_value());
        if (text) AddText(std::string_view(*text));
    }
    const std::string& Bytes() const noexcept { return bytes_; }

private:
    std::string bytes_;
    bool describable_ = true;
};

// The GUI event codes, the first argument of every input call.
namespace GUIEvent {
constexpr int Tick = -1;       // once per 1/60 s tick, mouse position
constexpr int DragMotion = -2; // to the dragged object only, in its parent's frame
constexpr int MouseDown = 0;
constexpr int MouseUp = 1;
constexpr int KeyDown = 2;
constexpr int KeyUp = 3;
}  // namespace GUIEvent

// The GUI type codes. They overlap the codes of non-player characters; each
// family compares only its own codes.
namespace GUIType {
constexpr uint32_t Base = 3000;
constexpr uint32_t Button = 3010;
constexpr uint32_t CheckBox = 3020;
constexpr uint32_t ColorBox = 3030;
constexpr uint32_t DialogueManager = 3040;
constexpr uint32_t ChatWindow = 3050;
constexpr uint32_t Image = 3100;
constexpr uint32_t SmartImage = 3101;
constexpr uint32_t TextLine = 3200;
constexpr uint32_t InputTextBox = 3201;
constexpr uint32_t SmartTextLine = 3202;
constexpr uint32_t Window = 3300;
constexpr uint32_t ScrollableWindow = 3301;
constexpr uint32_t ResizeWindow = 3302;
constexpr uint32_t ScrollBar = 3400;
constexpr uint32_t EnvironmentWindow = 3500;
constexpr uint32_t DropMenu = 3600;
constexpr uint32_t List = 3700;
}  // namespace GUIType

// A rectangle in the parent's frame: right = left + width, bottom = top + height.
struct GUIRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class GUIBaseObject : public RootObject {
public:
    using ChildList = NamedList<GUIBaseObject>;

    // Sizes outside 1..4096 are refused by SetDimensions and Resize: a zero
    // size makes no surface, and a huge one would exhaust the memory.
    static constexpr int32_t kMinSize = 1;
    static constexpr int32_t kMaxSize = 4096;
    // Without a parent a drag keeps the object on a fixed 800 by 600 area,
    // whatever the screen size.
    static constexpr int32_t kRootWidth = 800;
    static constexpr int32_t kRootHeight = 600;

    explicit GUIBaseObject(EngineGlobals& engine);
    // Destroys the children and tells the GUI manager to forget every
    // reference into this object.
    virtual ~GUIBaseObject();
    GUIBaseObject(const GUIBaseObject&) = delete;
    GUIBaseObject& operator=(const GUIBaseObject&) = delete;

    virtual void Show();
    virtual void Hide();
    virtual void Flip();
    // The object's own reaction to an event; the base takes nothing.
    virtual bool OnInput(int event, int x, int y);
    // Draws the contents onto the object's own surface (the current target).
    virtual void Render() {}
    // The object's routed properties; the base has none.
    virtual PropertyRef GetPropertyAddress(const std::string& name);
    // Ends a drag in progress (button released, or the drag given up); the
    // base clears its border-drag state.
    virtual void EndDrag();
    // Writes what Render would draw; false (the base) when the class cannot
    // tell, and is then rendered whenever it is marked.
    virtual bool DescribeShown(ShownState& /*state*/) const { return false; }
    // What a render that would draw the same pixels again leaves behind
    // besides them (the flags it sets and clears); called instead of Render.
    virtual void SkipRender() {}
    // True for a class whose Render sets every pixel of the surface itself,
    // so that Draw need not clear it first.
    virtual bool RenderCoversSurface() const { return false; }
    // Draws what a render and the blit of the surface would put on the
    // target straight onto it, skipping the surface, and says whether it did;
    // the base never does. Only for an object whose surface nobody else reads.
    virtual bool DrawStraightOnto(const BitmapWrapper& /*target*/) { return false; }
    // True when the next Draw onto the target will set every pixel of it to
    // an opaque colour, so that nothing drawn before it can show; the base
    // never promises that.
    virtual bool DrawCoversTarget(const BitmapWrapper& /*target*/) const { return false; }

    const std::string& GetName() const noexcept { return name_; }
    const std::string& GetPath() const noexcept { return path_; }
    const GUIRect& GetRect() const noexcept { return rect_; }
    int32_t GetWidth() const noexcept { return width_; }
    int32_t GetHeight() const noexcept { return height_; }
    int32_t GetX() const noexcept { return drawX_; }
    int32_t GetY() const noexcept { return drawY_; }
    bool IsVisible() const noexcept { return visible_; }
    bool IsLocked() const noexcept { return locked_; }
    bool IsBordered() const noexcept { return bordered_; }
    bool IsDragging() const noexcept { return dragging_; }
    bool IsMouseInside() const noexcept { return mouseInside_; }
    bool NeedsRedraw() const noexcept { return redraw_; }
    // Whether drawing now would render the surface anew: marked, enabled,
    // shown, and showing something other than at its last render.
    bool WouldRenderAnew() const;
    int32_t GetBorderWidth() const noexcept { return borderWidth_; }
    ChildList& GetChildList() noexcept { return children_; }
    GUIBaseObject* GetParent() const noexcept { return parent_; }
    // Makes the surface if its size is settled but it was never used.
    BitmapWrapper* GetSurface() const { return surface_.get(); }
    // Whether the surface exists yet (asking GetSurface would make it).
    bool IsSurfaceMade() const noexcept { return surface_.IsMade(); }
    // Which borders the last press was near: left, top, right, bottom.
    const std::array<bool, 4>& GetEdgeFlags() const noexcept { return edges_; }

    void SetName(std::string_view name);
    // Also rebuilds the path: the parent's path and the name, or "Root" and
    // the name without a parent (or with one that has no path).
    void SetParent(GUIBaseObject* parent);
    void SetLock(int32_t value) noexcept { locked_ = value != 0; }
    void SetRedraw() noexcept { redraw_ = true; }
    // A surface written outside Draw: the next draw renders it anew and its
    // ancestors compose it again.
    void MarkSurfaceChanged() noexcept { shownKnown_ = false; surfaceVersion_ = NextSurfaceVersion(); }
    void ClearRedraw() noexcept { redraw_ = false; }
    void SetBorderImages(BitmapWrapper* corner, BitmapWrapper* horizontal, BitmapWrapper* vertical);
    // Places and sizes the object and gives it a new surface (made when first
    // used); it becomes visible and is rendered on the next draw. False
    // (nothing changed) for a size outside 1..4096.
    bool SetDimensions(int32_t x, int32_t y, int32_t w, int32_t h);
    bool Resize(int32_t w, int32_t h);
    void MarkParentDirty() noexcept;

    // Appends a child under the name and adopts it; null arguments do nothing.
    void RegisterObject(const char* name, GUIBaseObject* child);
    // Takes the first child of that name out of the list without destroying it.
    void UnRegisterObject(const char* name);
    void ClearChildren();
    GUIBaseObject* FindChild(std::string_view name);

    bool Contains(int x, int y) const noexcept;
    void MoveBy(int dx, int dy);
    bool HandleInput(int event, int x, int y);
    void Draw(const BitmapWrapper* target);
    void DrawChildren(const BitmapWrapper* target);
    void Blit(const BitmapWrapper* target) const;
    void DrawBorder() const;

    // The property routing step for one object: its own answer, and the
    // routing's type code set to none when it has nothing.
    static PropertyRef RoutePointer(GUIBaseObject* object, const std::string& property);

protected:
    EngineGlobals& engine_;
    bool locked_ = true;
    GUIRect rect_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t drawX_ = 0;
    int32_t drawY_ = 0;
    bool visible_ = false;
    bool renderEnabled_ = false;
    bool redraw_ = false;
    // Made on its first use: a window that stays hidden never needs one.
    DeferredBitmap surface_;
    bool bordered_ = false;
    bool onBorder_ = false;
    int32_t borderWidth_ = 0;
    BitmapWrapper* corner_ = nullptr;
    BitmapWrapper* horizontalEdge_ = nullptr;
    BitmapWrapper* verticalEdge_ = nullptr;
    bool dragging_ = false;
    int32_t lastX_ = 0;
    int32_t lastY_ = 0;
    std::array<bool, 4> edges_{};
    std::string name_;
    std::string path_;
    ChildList children_;
    GUIBaseObject* parent_ = nullptr;
    bool mouseInside_ = false;

    // The children's part of SkipRender: each child that a draw would render
    // is skipped in turn, last to first, as DrawChildren would draw them.
    void SkipChildren();

private:
    void NewSurface();
    void PressBorder(int x, int y);
    // The class's description, the border and each child's place, visibility
    // and surface version; false when the class cannot describe itself.
    bool DescribeWhole(ShownState& state) const;
    bool AnyChildWouldChange() const;
    void SkipDraw();
    uint64_t NextSurfaceVersion() noexcept;

    // Changes whenever the surface's pixels may have changed (a new surface,
    // a render); unique over all objects, so a parent can tell its children's
    // surfaces apart from the ones it composed last.
    uint64_t surfaceVersion_ = 0;
    bool shownKnown_ = false;
    std::string lastShown_;
};

// The values of a list, front first, copied so that a walk over them does
// not depend on the list's cursor.
std::vector<GUIBaseObject*> SnapshotChildren(GUIBaseObject::ChildList& list);

// The GUI manager of the engine record, or null while there is none.
GUIManager* CurrentGUIManager(const EngineGlobals& engine) noexcept;
