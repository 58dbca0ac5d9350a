/*
 * Wraps an Allegro bitmap together with its size, an engine-wide serial, its ownership and an
 * optional indexed form. There are three ways to get one: Create owns a new bitmap, Wrap borrows
 * one it must never destroy or replace, and CreateOnPage carves a sub-bitmap from a shared page
 * and keeps that page alive. Most draw calls add the wrapper's offset, then offer the step to an
 * active draw recording, and reach Allegro only when the recording declines it. Writes call
 * NoteChange first, and locks flush held drawing first. ConvertToIndexed turns the pixels into
 * palette indexes, which DrawIndexed later paints through the current colour set.
 */
#include "resources/BitmapWrapper.h"

#include "core/EngineGlobals.h"
#include "core/NumberConversion.h"
#include "resources/DrawRecording.h"
#include "resources/DrawingState.h"

#include <algorithm>

namespace {

float F(int value) { return static_cast<float>(value); }

// Sides over kMaxSide get a null bitmap, just as a failed Allegro creation would; every other size
// is left to Allegro.
ALLEGRO_BITMAP* CreateBitmap(int width, int height) {
    if (width > BitmapWrapper::kMaxSide || height > BitmapWrapper::kMaxSide) return nullptr;
    return al_create_bitmap(width, height);
}

// A lock of a sub-bitmap is a lock of its parent, and only the parent
// records it.
ALLEGRO_BITMAP* LockOwner(ALLEGRO_BITMAP* bitmap) {
    ALLEGRO_BITMAP* parent = al_get_parent_bitmap(bitmap);
    return parent != nullptr ? parent : bitmap;
}

bool SameColour(const ALLEGRO_COLOR& a, const ALLEGRO_COLOR& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// Every wrapper takes a fresh serial, even one with a null bitmap, so two wrappers never share one
// even when Allegro hands out the same pointer again.
BitmapWrapper::BitmapWrapper(ALLEGRO_BITMAP* bitmap, bool borrowed, const bool* targetHeld)
    : borrowed_(borrowed), targetHeld_(targetHeld), bitmap_(bitmap) {
    serial_ = ++EngineGlobals::Instance()->counters.lastBitmapSerial;
    if (bitmap_ != nullptr) {
        width_ = al_get_bitmap_width(bitmap_);
        height_ = al_get_bitmap_height(bitmap_);
    }
}

// Even when creation fails the result is a wrapper, not null: its bitmap is null and every draw on
// it returns at once.
std::unique_ptr<BitmapWrapper> BitmapWrapper::Create(int width, int height, const bool* targetHeld) {
    ALLEGRO_BITMAP* bitmap = CreateBitmap(width, height);
    std::unique_ptr<BitmapWrapper> wrapper(new BitmapWrapper(bitmap, false, targetHeld));
    // A failed creation still records the size asked for.
    wrapper->width_ = width;
    wrapper->height_ = height;
    return wrapper;
}

// Borrowed: neither the destructor nor Recreate ever destroys this bitmap.
std::unique_ptr<BitmapWrapper> BitmapWrapper::Wrap(ALLEGRO_BITMAP* bitmap, const bool* targetHeld) {
    return std::unique_ptr<BitmapWrapper>(new BitmapWrapper(bitmap, true, targetHeld));
}

// Unlike Create, a null page gives no wrapper at all. A failed sub-bitmap gives a wrapper without
// the page, so only a live sub-bitmap keeps its page alive.
std::unique_ptr<BitmapWrapper> BitmapWrapper::CreateOnPage(std::shared_ptr<ALLEGRO_BITMAP> page, int x, int y,
                                                          int width, int height, const bool* targetHeld) {
    if (page == nullptr) return nullptr;
    ALLEGRO_BITMAP* bitmap = al_create_sub_bitmap(page.get(), x, y, width, height);
    std::unique_ptr<BitmapWrapper> wrapper(new BitmapWrapper(bitmap, false, targetHeld));
    if (bitmap != nullptr) wrapper->page_ = std::move(page);
    wrapper->width_ = width;
    wrapper->height_ = height;
    return wrapper;
}

BitmapWrapper::~BitmapWrapper() {
    if (!borrowed_) DestroyBitmap();
}

// ForgetDrawTargetIf runs while the bitmap still exists, before Allegro destroys it.
void BitmapWrapper::DestroyBitmap() noexcept {
    if (bitmap_ == nullptr) return;
    ForgetDrawTargetIf(bitmap_);
    al_destroy_bitmap(bitmap_);
    bitmap_ = nullptr;
}

// shrink_to_fit gives back the plane's memory, not just its contents.
void BitmapWrapper::DropIndexed() noexcept {
    plane_.clear();
    plane_.shrink_to_fit();
    indexed_ = false;
    palette_ = nullptr;
    currentPalette_ = nullptr;
}

// The order matters: the sub-bitmap is destroyed before the page reference goes, so a page never
// outlives... rather, a page is never released while a bitmap carved from it still exists. The new
// bitmap has no page and no indexed form.
void BitmapWrapper::Recreate(int width, int height) {
    // A borrowed bitmap belongs to someone else (the display): never replaced.
    if (borrowed_) return;
    DestroyBitmap();
    page_.reset();
    DropIndexed();
    NoteChange();
    width_ = width;
    height_ = height;
    bitmap_ = CreateBitmap(width, height);
    // Clear returns at once on a null bitmap, for example one over kMaxSide. Otherwise it leaves
    // the new bitmap as the draw target.
    ClearToTransparent();
}

// Anything drawn after this lands here, so the change is noted up front.
void BitmapWrapper::SetAsTarget() const {
    NoteChange();
    SetDrawTarget(bitmap_);
}

// Held drawing is flushed so the locked pixels include it. A read-only lock changes nothing, so it
// is not noted as a change.
ALLEGRO_LOCKED_REGION* BitmapWrapper::Lock(int format, int mode) const {
    if (bitmap_ == nullptr) return nullptr;
    FlushHeldDrawing();
    if (mode != ALLEGRO_LOCK_READONLY) NoteChange();
    return al_lock_bitmap(bitmap_, format, mode);
}

// For a sub-bitmap on a page, this locks the parent page up to border pixels beyond the image on
// each side, clipped to the page. Example: an image at x 3 that is 10 wide on a 64-wide page,
// border 4: left 3, right 4, and a 17-wide lock from page x 0, with the image at offset 3 inside
// it. A negative border counts as 0.
BitmapWrapper::BorderedLock BitmapWrapper::LockWithBorder(int border, int format, int mode) const {
    ALLEGRO_BITMAP* page = page_ != nullptr && bitmap_ != nullptr ? al_get_parent_bitmap(bitmap_) : nullptr;
    // Without a page there is nothing beyond the image to reach, so this is a plain lock with zero
    // margins.
    if (page == nullptr) return {Lock(format, mode), 0, 0, width_, height_};
    FlushHeldDrawing();
    if (mode != ALLEGRO_LOCK_READONLY) NoteChange();
    const int x = al_get_bitmap_x(bitmap_);
    const int y = al_get_bitmap_y(bitmap_);
    const int reach = std::max(border, 0);
    const int left = std::min(x, reach);
    const int top = std::min(y, reach);
    const int right = std::clamp(al_get_bitmap_width(page) - x - width_, 0, reach);
    const int bottom = std::clamp(al_get_bitmap_height(page) - y - height_, 0, reach);
    BorderedLock lock{nullptr, left, top, left + width_ + right, top + height_ + bottom};
    lock.region = al_lock_bitmap_region(page, x - left, y - top, lock.width, lock.height, format, mode);
    return lock;
}

// The lock belongs to the page for a sub-bitmap, so the owner is unlocked. Nothing happens when it
// is not locked.
void BitmapWrapper::Unlock() const {
    if (bitmap_ != nullptr && al_is_bitmap_locked(LockOwner(bitmap_))) al_unlock_bitmap(LockOwner(bitmap_));
}

// The target is switched even when the recording takes the clear, so later drawing goes here
// either way.
void BitmapWrapper::Clear(ALLEGRO_COLOR colour) const {
    if (bitmap_ == nullptr) return;
    NoteChange();
    SetDrawTarget(bitmap_);
    // A clear is the same whatever the canvas held: it is noted without the
    // canvas's own contents.
    if (DrawRecording* recording = ActiveDrawRecording();
        recording != nullptr &&
        recording->Note({.kind = DrawStep::Kind::Clear, .colour = {colour.r, colour.g, colour.b, colour.a}})) {
        return;
    }
    // Held drawing is flushed first so it lands before the clear and not over it.
    FlushHeldDrawing();
    al_clear_to_color(colour);
}

void BitmapWrapper::ClearToBlack() const { Clear(al_map_rgba(0, 0, 0, 255)); }
void BitmapWrapper::ClearToTransparent() const { Clear(al_map_rgba(0, 0, 0, 0)); }
void BitmapWrapper::Fill(unsigned char r, unsigned char g, unsigned char b, unsigned char a) const {
    Clear(al_map_rgba(r, g, b, a));
}

// While the target is held this does nothing, unlike Clear.
void BitmapWrapper::FillColor(ALLEGRO_COLOR colour) const {
    if (TargetHeld()) return;
    Clear(colour);
}

void BitmapWrapper::Draw(int x, int y, int flags) const {
    if (bitmap_ == nullptr) return;
    // A place at the end of the int range stays there with its offset.
    x = SaturatingAdd(x, offsetX_);
    y = SaturatingAdd(y, offsetY_);
    // The indexed form wins over the ordinary bitmap once ConvertToIndexed has run.
    if (indexed_ && palette_ != nullptr) {
        // The indexed form reads the target back: no recording describes it.
        if (DrawRecording* recording = ActiveDrawRecording()) {
            recording->Spoil();
            return;
        }
        DrawIndexed(x, y, flags);
        return;
    }
    // NotedInstead is true only when the recording kept the step; otherwise Allegro draws it now.
    if (ActiveDrawRecording() != nullptr &&
        NotedInstead({.kind = DrawStep::Kind::Bitmap, .place = {F(x), F(y)}, .flags = flags})) {
        return;
    }
    al_draw_bitmap(bitmap_, F(x), F(y), flags);
}

// Puts the image's pixels in the current colour set straight into the target,
// without blending. Only the part of the target the image covers is locked,
// and read-write: a write-only lock of a video bitmap wipes every pixel the
// lock does not write, which would erase the rest of the picture. Indexes the
// palette cannot answer (a set or colour beyond it) leave their pixel alone.
void BitmapWrapper::DrawIndexed(int x, int y, int flags) const {
    // The indexed form has no flipped drawing.
    if (flags != 0 || currentPalette_ == nullptr) return;
    // DrawIndexed takes its own lock on the target, so a target that is already locked, by itself
    // or through its page, is skipped.
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    if (target == nullptr || al_is_bitmap_locked(LockOwner(target))) return;
    // The lock reads the target: what is held for it must be there first.
    FlushHeldDrawing();
    // The colour set is read once, so every pixel of one draw uses the same set.
    const long long set = *currentPalette_;
    // The image is clipped to the target in long long, so x plus the width cannot overflow.
    // Example: x of -5, width 20, target 100 wide gives columns 0 to 14, which read plane columns
    // 5 to 19.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width_, al_get_bitmap_width(target));
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height_, al_get_bitmap_height(target));
    if (left >= right || top >= bottom) return;
    if (al_lock_bitmap_region(target, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                              static_cast<int>(bottom - top), ALLEGRO_PIXEL_FORMAT_ANY,
                              ALLEGRO_LOCK_READWRITE) == nullptr) {
        return;
    }
    for (long long px = left; px < right; ++px) {
        // The plane is column-major: column x starts at x times the height.
        const size_t column = static_cast<size_t>(px - x) * static_cast<size_t>(height_);
        for (long long py = top; py < bottom; ++py) {
            const int32_t k = plane_[column + static_cast<size_t>(py - y)];
            // 0 marks a pixel with no match in set 0 at conversion time; it stays untouched, like
            // a transparent pixel.
            if (k <= 0) continue;
            // The plane stores each index plus one, so 3 looks up colour 2 of the current set.
            const ALLEGRO_COLOR* colour = palette_->Find(set, k - 1);
            if (colour != nullptr) al_put_pixel(static_cast<int>(px), static_cast<int>(py), *colour);
        }
    }
    al_unlock_bitmap(LockOwner(target));
}

// Only a region drawn from a page is clipped to the image; the other draws pass their rectangles
// on as given.
void BitmapWrapper::DrawRegion(int sx, int sy, int sw, int sh, int dx, int dy, int flags) const {
    if (bitmap_ == nullptr) return;
    // On a page, the pixels past the image are its neighbours': a region
    // reaching past the image takes only the image's part of it, as it
    // would from an image of its own.
    if (page_ != nullptr) {
        const int left = std::max(sx, 0);
        const int top = std::max(sy, 0);
        const int right = std::min(SaturatingAdd(sx, sw), width_);
        const int bottom = std::min(SaturatingAdd(sy, sh), height_);
        if (left >= right || top >= bottom) return;
        // A flipped region puts its cut-off side at the other end.
        const int shiftX = (flags & ALLEGRO_FLIP_HORIZONTAL) != 0 ? SaturatingSubtract(SaturatingAdd(sx, sw), right)
                                                                  : SaturatingSubtract(left, sx);
        const int shiftY = (flags & ALLEGRO_FLIP_VERTICAL) != 0 ? SaturatingSubtract(SaturatingAdd(sy, sh), bottom)
                                                                : SaturatingSubtract(top, sy);
        dx = SaturatingAdd(dx, shiftX);
        dy = SaturatingAdd(dy, shiftY);
        sx = left;
        sy = top;
        sw = right - left;
        sh = bottom - top;
    }
    // The offset applies to the destination only, after the clipping shift.
    const float x = F(SaturatingAdd(dx, offsetX_));
    const float y = F(SaturatingAdd(dy, offsetY_));
    if (ActiveDrawRecording() != nullptr &&
        NotedInstead({.kind = DrawStep::Kind::Region, .place = {F(sx), F(sy), F(sw), F(sh), x, y}, .flags = flags})) {
        return;
    }
    al_draw_bitmap_region(bitmap_, F(sx), F(sy), F(sw), F(sh), x, y, flags);
}

void BitmapWrapper::DrawScaled(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int flags) const {
    if (bitmap_ == nullptr) return;
    const float x = F(SaturatingAdd(dx, offsetX_));
    const float y = F(SaturatingAdd(dy, offsetY_));
    if (ActiveDrawRecording() != nullptr &&
        NotedInstead({.kind = DrawStep::Kind::Scaled,
                      .place = {F(sx), F(sy), F(sw), F(sh), x, y, F(dw), F(dh)},
                      .flags = flags})) {
        return;
    }
    al_draw_scaled_bitmap(bitmap_, F(sx), F(sy), F(sw), F(sh), x, y, F(dw), F(dh), flags);
}

// The centre cx, cy is in the bitmap's own pixels and takes no offset.
void BitmapWrapper::DrawRotated(int cx, int cy, int dx, int dy, float angle, int flags) const {
    if (bitmap_ == nullptr) return;
    const float x = F(SaturatingAdd(dx, offsetX_));
    const float y = F(SaturatingAdd(dy, offsetY_));
    if (ActiveDrawRecording() != nullptr &&
        NotedInstead(
            {.kind = DrawStep::Kind::Rotated, .place = {F(cx), F(cy), x, y}, .angle = angle, .flags = flags})) {
        return;
    }
    al_draw_rotated_bitmap(bitmap_, F(cx), F(cy), x, y, angle, flags);
}

void BitmapWrapper::DrawRotatedCentered(int dx, int dy, float angle, int flags) const {
    // The halves are integer: a width of 7 gives a centre at 3.
    DrawRotated(width_ / 2, height_ / 2, dx, dy, angle, flags);
}

// The position is used as given; this draw adds no offset.
void BitmapWrapper::DrawTinted(ALLEGRO_COLOR tint, int x, int y, int flags) const {
    if (bitmap_ == nullptr) return;
    if (ActiveDrawRecording() != nullptr &&
        NotedInstead({.kind = DrawStep::Kind::Tinted,
                      .place = {F(x), F(y)},
                      .colour = {tint.r, tint.g, tint.b, tint.a},
                      .flags = flags})) {
        return;
    }
    al_draw_tinted_bitmap(bitmap_, tint, F(x), F(y), flags);
}

// The pointer, serial and change count together let the recording tell which bitmap a step reads
// and what that bitmap held at the time. A false return means the caller must draw it itself.
bool BitmapWrapper::NotedInstead(DrawStep step) const {
    DrawRecording* recording = ActiveDrawRecording();
    if (recording == nullptr) return false;
    step.source = bitmap_;
    step.sourceSerial = serial_;
    step.sourceChanges = changes_;
    return recording->Note(step);
}

// With no destination or a null destination bitmap nothing is drawn. While the target is held, the
// target stays as it is and only the change is noted.
bool BitmapWrapper::PrepareDestination(const BitmapWrapper* destination) const {
    if (destination == nullptr || destination->bitmap_ == nullptr) return false;
    destination->NoteChange();
    if (!TargetHeld()) SetDrawTarget(destination->bitmap_);
    return true;
}

void BitmapWrapper::Draw(const BitmapWrapper* destination, int x, int y, int flags) const {
    if (PrepareDestination(destination)) Draw(x, y, flags);
}

// The default is the unflipped draw, with flags 0.
void BitmapWrapper::DrawDefault(const BitmapWrapper* destination, int x, int y) const {
    if (PrepareDestination(destination)) Draw(x, y, 0);
}

void BitmapWrapper::DrawRegion(const BitmapWrapper* destination, int sx, int sy, int sw, int sh, int dx, int dy,
                               int flags) const {
    if (PrepareDestination(destination)) DrawRegion(sx, sy, sw, sh, dx, dy, flags);
}

void BitmapWrapper::DrawScaled(const BitmapWrapper* destination, int sx, int sy, int sw, int sh, int dx, int dy,
                               int dw, int dh, int flags) const {
    if (PrepareDestination(destination)) DrawScaled(sx, sy, sw, sh, dx, dy, dw, dh, flags);
}

void BitmapWrapper::DrawRotated(const BitmapWrapper* destination, int cx, int cy, int dx, int dy, float angle,
                                int flags) const {
    if (PrepareDestination(destination)) DrawRotated(cx, cy, dx, dy, angle, flags);
}

void BitmapWrapper::DrawRotatedCentered(const BitmapWrapper* destination, int dx, int dy, float angle,
                                        int flags) const {
    if (PrepareDestination(destination)) DrawRotatedCentered(dx, dy, angle, flags);
}

void BitmapWrapper::DrawTinted(const BitmapWrapper* destination, ALLEGRO_COLOR tint, int x, int y, int flags) const {
    if (PrepareDestination(destination)) DrawTinted(tint, x, y, flags);
}

// An already indexed bitmap is never converted again. The change is noted even when the lock then
// fails, and a failed lock leaves the bitmap unindexed.
void BitmapWrapper::ConvertToIndexed(const ColorMatrix* palette, const int32_t* currentPalette) {
    if (palette == nullptr || bitmap_ == nullptr || indexed_ || currentPalette == nullptr) return;
    NoteChange();
    if (al_lock_bitmap(bitmap_, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY) == nullptr) return;
    indexed_ = true;
    palette_ = palette;
    currentPalette_ = currentPalette;
    const std::vector<ALLEGRO_COLOR> noColours;
    // With no colour sets the plane stays all 0, so every pixel is left alone when drawn.
    const std::vector<ALLEGRO_COLOR>& set0 = palette->sets.empty() ? noColours : palette->sets.front();
    plane_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    for (int x = 0; x < width_; ++x) {
        for (int y = 0; y < height_; ++y) {
            const ALLEGRO_COLOR pixel = al_get_pixel(bitmap_, x, y);
            // The match is exact on all four float channels, and the first match wins: when set 0
            // holds a colour twice, the lower index is kept.
            for (size_t k = 0; k < set0.size(); ++k) {
                if (SameColour(pixel, set0[k])) {
                    plane_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)] =
                        static_cast<int32_t>(k + 1);
                    break;
                }
            }
        }
    }
    // The owner is unlocked, as Lock's bitmap may be a sub-bitmap of a page.
    al_unlock_bitmap(LockOwner(bitmap_));
}

// Outside the image, or before conversion, the answer is 0, the same as a pixel with no palette
// match.
int32_t BitmapWrapper::GetIndexAt(int x, int y) const noexcept {
    if (!indexed_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return plane_[static_cast<size_t>(x) * static_cast<size_t>(height_) + static_cast<size_t>(y)];
}

void SetPaletteIndex(int index) {
    // A negative index is ignored and the previous one stays.
    if (index >= 0) EngineGlobals::Instance()->paletteIndex = index;
}

int GetPaletteIndex() { return EngineGlobals::Instance()->paletteIndex; }

// Held drawing takes the blender in force when it is drawn: what is held
// was meant for the old one.
void SetBlender(int operation, int source, int destination) {
    FlushHeldDrawing();
    al_set_blender(operation, source, destination);
}

// These are Allegro's default blender factors, for premultiplied alpha; going through SetBlender
// flushes held drawing first.
void ResetBlender() { SetBlender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA); }
