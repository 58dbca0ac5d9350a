/*
 * Implements the base widget: membership in a named tree, a rectangle kept within int range,
 * dragging by the border, routing input down the tree, and drawing through a per-object surface.
 * Draw renders a surface anew only when the object is marked and its byte description (from
 * DescribeShown plus border and child data) differs from the one saved at its last render;
 * otherwise the old pixels are blitted. Each render takes a fresh surface version from the
 * engine-wide counter, and parents include their children's versions in their own description, so
 * a change deep in the tree forces every ancestor to compose again.
 */
#include "gui/widgets/GUIBaseObject.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "gui/GUIManager.h"
#include "resources/BitmapWrapper.h"

#include <algorithm>
#include <cstdio>

GUIManager* CurrentGUIManager(const EngineGlobals& engine) noexcept { return engine.guiManager; }

std::vector<GUIBaseObject*> SnapshotChildren(GUIBaseObject::ChildList& list) {
    // Walks over a copy: the code an event or a draw runs (a button's script,
    // a lookup by name) may move the list's own cursor.
    std::vector<GUIBaseObject*> values;
    values.reserve(static_cast<std::size_t>(list.Count()));
    for (GUIBaseObject* value = list.First(); value != nullptr; value = list.GetNext()) values.push_back(value);
    return values;
}

// A null image still adds its pointer bytes. A palette-indexed image makes the whole description
// undescribable, so DescribeWhole returns false and the object renders every time it is marked.
void ShownState::AddImage(const BitmapWrapper* image) {
    Add(image);
    if (image != nullptr && image->IsIndexed()) describable_ = false;
}

// Pre-increment on the shared counter, so the first version handed out is 1 and differs from the
// initial 0 of every object.
uint64_t GUIBaseObject::NextSurfaceVersion() noexcept { return ++engine_.counters.lastSurfaceVersion; }

GUIBaseObject::GUIBaseObject(EngineGlobals& engine) : engine_(engine) { type = GUIType::Base; }

GUIBaseObject::~GUIBaseObject() {
    // Children go first; each child's own destructor makes its own ForgetObject call before this
    // object's.
    ClearChildren();
    // Scripts and input keep pointers into the tree in the manager; none may
    // outlive the object.
    if (GUIManager* manager = CurrentGUIManager(engine_)) manager->ForgetObject(this);
}

void GUIBaseObject::Show() { visible_ = true; }

void GUIBaseObject::Hide() { visible_ = false; }

// Goes through the virtual Show and Hide, so an override such as the dialogue window's input lock
// runs on a flip too.
void GUIBaseObject::Flip() {
    if (visible_) {
        Hide();
    } else {
        Show();
    }
}

bool GUIBaseObject::OnInput(int /*event*/, int /*x*/, int /*y*/) { return false; }

PropertyRef GUIBaseObject::GetPropertyAddress(const std::string& /*name*/) { return {}; }

void GUIBaseObject::EndDrag() {
    dragging_ = false;
    onBorder_ = false;
    edges_ = {};
}

void GUIBaseObject::SetName(std::string_view name) { name_ = std::string(name); }

// For example, parent path "Root/Main" and name "OK" give "Root/Main/OK". Children already
// registered under this object keep the paths they had.
void GUIBaseObject::SetParent(GUIBaseObject* parent) {
    parent_ = parent;
    if (parent != nullptr && !parent->path_.empty()) {
        path_ = parent->path_ + "/" + name_;
    } else {
        path_ = "Root/" + name_;
    }
}

void GUIBaseObject::SetBorderImages(BitmapWrapper* corner, BitmapWrapper* horizontal, BitmapWrapper* vertical) {
    corner_ = corner;
    horizontalEdge_ = horizontal;
    verticalEdge_ = vertical;
    if (corner == nullptr && horizontal == nullptr && vertical == nullptr) return;
    bordered_ = true;
    // borderWidth_ is the press tolerance PressBorder uses; without a corner image it keeps its
    // previous value.
    if (corner != nullptr) borderWidth_ = corner->GetWidth();
}

// Clearing shownKnown_ makes the next Draw render regardless of the description, and the new
// version makes the parent's description differ.
void GUIBaseObject::NewSurface() {
    surface_.Defer(width_, height_, nullptr);
    surfaceVersion_ = NextSurfaceVersion();
    shownKnown_ = false;
    visible_ = true;
    renderEnabled_ = true;
    redraw_ = true;
}

bool GUIBaseObject::SetDimensions(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The check comes before any change, so a refused size leaves place, size and surface as they
    // were. With x = INT32_MAX - 10 and w = 100, right stays at INT32_MAX.
    if (w < kMinSize || w > kMaxSize || h < kMinSize || h > kMaxSize) return false;
    // A place at the end of the int range keeps its far edge there too.
    rect_ = {x, y, SaturatingAdd(x, w), SaturatingAdd(y, h)};
    width_ = w;
    height_ = h;
    drawX_ = x;
    drawY_ = y;
    NewSurface();
    return true;
}

// Left, top and the drawing position stay; only the far edges move.
bool GUIBaseObject::Resize(int32_t w, int32_t h) {
    if (w < kMinSize || w > kMaxSize || h < kMinSize || h > kMaxSize) return false;
    rect_.right = SaturatingAdd(rect_.left, w);
    rect_.bottom = SaturatingAdd(rect_.top, h);
    width_ = w;
    height_ = h;
    NewSurface();
    return true;
}

void GUIBaseObject::MarkParentDirty() noexcept {
    if (parent_ != nullptr) parent_->redraw_ = true;
}

void GUIBaseObject::RegisterObject(const char* name, GUIBaseObject* child) {
    if (name == nullptr || child == nullptr) return;
    children_.Add(name, child);
    child->SetName(name);
    child->SetParent(this);
}

// The child is not destroyed and keeps its path; parent_ is cleared only if it still points here.
void GUIBaseObject::UnRegisterObject(const char* name) {
    if (name == nullptr) return;
    if (children_.Find(name) == nullptr) {
        std::fprintf(stderr, "GUIBaseObject::UnRegisterObject error, name: %s given does not exist.", name);
        return;
    }
    GUIBaseObject* child = children_.Remove(name);
    if (child != nullptr && child->parent_ == this) child->parent_ = nullptr;
}

void GUIBaseObject::ClearChildren() {
    // Each child leaves the list before it is destroyed, so that nothing its
    // destruction triggers finds it there.
    while (GUIBaseObject* child = children_.RemoveFirst()) delete child;
}

// Depth first in list order: a direct child's name is checked before its subtree, and a subtree is
// searched before later siblings.
GUIBaseObject* GUIBaseObject::FindChild(std::string_view name) {
    for (GUIBaseObject* child = children_.First(); child != nullptr; child = children_.GetNext()) {
        if (children_.CurrentName() == name) return child;
        // The nested walk uses the child's own cursor, so this walk goes on.
        if (GUIBaseObject* found = child->FindChild(name)) return found;
    }
    return nullptr;
}

// Bounds are inclusive, so an object with left 0 and width 10 is hit at x from 0 to 10. The
// parent's mouseInside_ is set by its HandleInput before it walks its children.
bool GUIBaseObject::Contains(int x, int y) const noexcept {
    // A child is hit only while the event travelling down also hit its parent.
    if (parent_ != nullptr && !parent_->mouseInside_) return false;
    return x >= rect_.left && x <= rect_.right && y >= rect_.top && y <= rect_.bottom;
}

// Worked example: parent width 300, right 280, dx 50 gives a step of 20. With left 5 and dx -10
// the step becomes -5. If the object is wider than the area, the left limit is applied last and
// wins.
void GUIBaseObject::MoveBy(int dx, int dy) {
    // A child stays within its parent's own extent (its frame starts at the
    // parent's drawing position); a top-level object within 800 by 600.
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = kRootWidth;
    int32_t maxY = kRootHeight;
    if (parent_ != nullptr) {
        maxX = parent_->width_;
        maxY = parent_->height_;
    }
    // In 64 bits: a script may have placed the object anywhere in the int
    // range, and the edges saturate there.
    int64_t stepX = std::min<int64_t>(dx, int64_t{maxX} - rect_.right);
    int64_t stepY = std::min<int64_t>(dy, int64_t{maxY} - rect_.bottom);
    stepX = std::max<int64_t>(stepX, int64_t{minX} - rect_.left);
    stepY = std::max<int64_t>(stepY, int64_t{minY} - rect_.top);
    rect_.left = SaturateToInt(rect_.left + stepX);
    rect_.right = SaturateToInt(rect_.right + stepX);
    rect_.top = SaturateToInt(rect_.top + stepY);
    rect_.bottom = SaturateToInt(rect_.bottom + stepY);
    drawX_ = SaturateToInt(drawX_ + stepX);
    drawY_ = SaturateToInt(drawY_ + stepY);
}

// Each edge counts when the press lies within borderWidth_ pixels of it. For example, with b = 8,
// left 100 and x = 105, 97 <= 100 marks the left edge. lastX_ and lastY_ are where the drag deltas
// start from.
void GUIBaseObject::PressBorder(int x, int y) {
    const int b = borderWidth_;
    edges_ = {SaturatingSubtract(x, b) <= rect_.left, SaturatingSubtract(y, b) <= rect_.top,
              SaturatingAdd(x, b) >= rect_.right, SaturatingAdd(y, b) >= rect_.bottom};
    onBorder_ = edges_[0] || edges_[1] || edges_[2] || edges_[3];
    if (!onBorder_) return;
    if (GUIManager* manager = CurrentGUIManager(engine_)) manager->SetDraggedObject(this);
    dragging_ = true;
    lastX_ = x;
    lastY_ = y;
}

// mouseInside_ is reset for every event, so it is only true after a press or release that hit. A
// hidden object passes nothing to its subtree.
bool GUIBaseObject::HandleInput(int event, int x, int y) {
    mouseInside_ = false;
    if (!visible_) return false;
    if (event == GUIEvent::MouseDown) {
        mouseInside_ = Contains(x, y);
        if (bordered_ && mouseInside_) PressBorder(x, y);
    } else if (event == GUIEvent::MouseUp) {
        mouseInside_ = Contains(x, y);
        if (dragging_) {
            if (GUIManager* manager = CurrentGUIManager(engine_)) manager->SetDraggedObject(nullptr);
        }
        onBorder_ = false;
        dragging_ = false;
        edges_ = {};
    }
    // locked_ starts true, so an object only moves by drag after SetLock(0).
    if (!locked_ && dragging_ && event == GUIEvent::DragMotion) {
        if (GUIManager* manager = CurrentGUIManager(engine_)) manager->BringToFront(parent_, this);
        MoveBy(SaturatingSubtract(x, lastX_), SaturatingSubtract(y, lastY_));
        lastX_ = x;
        lastY_ = y;
        return true;
    }
    // A press on the border goes to the object's own OnInput and never to the children.
    if (bordered_ && onBorder_) return OnInput(event, x, y);
    // Coordinates are shifted into this object's frame. The first child that takes the event ends
    // the walk, and the object's own OnInput only sees events no child took.
    for (GUIBaseObject* child : SnapshotChildren(children_)) {
        if (child->HandleInput(event, SaturatingSubtract(x, drawX_), SaturatingSubtract(y, drawY_))) return true;
    }
    return OnInput(event, x, y);
}

// A child that renders again (new version), moves, or is shown or hidden changes the parent's
// bytes and so forces the parent to compose again.
bool GUIBaseObject::DescribeWhole(ShownState& state) const {
    if (!DescribeShown(state)) return false;
    // The border is laid out along the object's size, which an image widget
    // may change without a new surface.
    state.Add(width_);
    state.Add(height_);
    state.Add(bordered_);
    state.AddImage(corner_);
    state.AddImage(horizontalEdge_);
    state.AddImage(verticalEdge_);
    // Children are read through the list's own order; its cursor is not used.
    children_.AnyValue([&state](const GUIBaseObject* child) {
        state.Add(child);
        state.Add(child->visible_);
        state.Add(child->surfaceVersion_);
        state.Add(child->drawX_);
        state.Add(child->drawY_);
        return false;
    });
    return state.IsDescribable();
}

bool GUIBaseObject::AnyChildWouldChange() const {
    return children_.AnyValue([](const GUIBaseObject* child) { return child->WouldRenderAnew(); });
}

// Even with an unchanged description, a child that would render anew changes its version after
// drawing, so the parent must compose again too.
bool GUIBaseObject::WouldRenderAnew() const {
    if (!visible_ || surface_ == nullptr || !redraw_ || !renderEnabled_) return false;
    if (engine_.guiRender.forceFullRender || !shownKnown_) return true;
    ShownState state;
    if (!DescribeWhole(state) || state.Bytes() != lastShown_) return true;
    return AnyChildWouldChange();
}

void GUIBaseObject::SkipDraw() {
    // Mirrors the conditions under which Draw would render or call SkipRender.
    if (visible_ && surface_ != nullptr && redraw_ && renderEnabled_) SkipRender();
}

void GUIBaseObject::SkipChildren() {
    const std::vector<GUIBaseObject*> children = SnapshotChildren(children_);
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->SkipDraw();
}

void GUIBaseObject::Draw(const BitmapWrapper* target) {
    const bool trace = engine_.guiTrace && !path_.empty();
    if (trace) std::fprintf(stderr, "Draw %s - ", path_.c_str());
    if (visible_ && surface_ != nullptr) {
        // When the straight path draws, nothing is blitted and neither the surface version nor the
        // saved description changes.
        if (redraw_ && renderEnabled_ && target != nullptr && DrawStraightOnto(*target)) {
            ++engine_.guiRender.renderCount;
            if (trace) std::fprintf(stderr, "Done\n");
            return;
        }
        if (redraw_ && renderEnabled_) {
            if (WouldRenderAnew()) {
                // The border is drawn after Render, over the contents.
                if (!RenderCoversSurface()) surface_->ClearToTransparent();
                Render();
                DrawBorder();
                ++engine_.guiRender.renderCount;
                surfaceVersion_ = NextSurfaceVersion();
                // What was just drawn, read after Render: rendering may itself
                // change what is shown (a child's fresh surface, a resize).
                ShownState state;
                shownKnown_ = DescribeWhole(state);
                lastShown_ = shownKnown_ ? state.Bytes() : std::string();
            } else {
                SkipRender();
            }
        }
        // The blit happens whenever the object is visible and has a surface, even when it is not
        // marked.
        Blit(target);
        if (trace) std::fprintf(stderr, "Done\n");
        return;
    }
    if (trace) {
        std::fprintf(stderr, "Block %i %p\n", visible_ ? 1 : 0, static_cast<const void*>(surface_.get()));
    }
}

void GUIBaseObject::DrawChildren(const BitmapWrapper* target) {
    const std::vector<GUIBaseObject*> children = SnapshotChildren(children_);
    // Last to first, so the first child in the list ends on top, which matches HandleInput
    // offering events to the first child first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->Draw(target);
}

void GUIBaseObject::Blit(const BitmapWrapper* target) const {
    if (target == nullptr || surface_ == nullptr) return;
    target->SetAsTarget();
    surface_->Draw(drawX_, drawY_, 0);
}

void GUIBaseObject::DrawBorder() const {
    if (!bordered_ || surface_ == nullptr) return;
    surface_->SetAsTarget();
    // Without a corner image, 8 by 8 is used as the corner size.
    const int cw = corner_ != nullptr ? corner_->GetWidth() : 8;
    const int ch = corner_ != nullptr ? corner_->GetHeight() : 8;
    const int rx = width_ - cw;
    const int by = height_ - ch;
    // An edge image without size could never advance the tiling.
    if (horizontalEdge_ != nullptr && horizontalEdge_->GetWidth() > 0) {
        // Tiles run between the corners: for example, width 100 and cw 8 give rx 92, and a 16-wide
        // edge is drawn at 8, 24, and so on up to 88. The last tile reaches past 92, where the
        // corner is drawn over it and the surface edge clips it.
        for (int x = cw; x < rx; x += horizontalEdge_->GetWidth()) {
            horizontalEdge_->Draw(x, 0, 0);
            horizontalEdge_->Draw(x, by, 0);
        }
    }
    if (verticalEdge_ != nullptr && verticalEdge_->GetHeight() > 0) {
        for (int y = ch; y < by; y += verticalEdge_->GetHeight()) {
            verticalEdge_->Draw(0, y, 0);
            verticalEdge_->Draw(rx, y, 0);
        }
    }
    if (corner_ != nullptr) {
        corner_->Draw(0, 0, 0);
        corner_->Draw(rx, 0, 0);
        corner_->Draw(0, by, 0);
        corner_->Draw(rx, by, 0);
    }
}

// A null object returns an empty reference without touching the property manager's type. Otherwise
// an answer without an address becomes an empty reference, whose type is then written as the
// routing type.
PropertyRef GUIBaseObject::RoutePointer(GUIBaseObject* object, const std::string& property) {
    if (object == nullptr) return {};
    PropertyRef ref = object->GetPropertyAddress(property).OwnedBy(*object);
    if (ref.address == nullptr) ref = {};
    if (PropertyManager* properties = object->engine_.propertyManager) properties->SetType(ref.type);
    return ref;
}
