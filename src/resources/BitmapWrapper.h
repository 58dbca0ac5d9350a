#pragma once
// The one image type the program draws with: an Allegro bitmap with its size,
// a draw offset and an optional palette-indexed mode. An owned wrapper
// destroys its bitmap; a borrowed one (the display's back buffer) never does.

#include "core/AllegroHandles.h"
#include "resources/ColorMatrix.h"

#include <allegro5/allegro.h>

#include <cstdint>
#include <memory>
#include <vector>

struct DrawStep;

class BitmapWrapper {
public:
    // The longest side a bitmap may have. Allegro works out a bitmap's bytes
    // in int arithmetic, and no image, surface or canvas of the game comes
    // near this; a larger size from a damaged file or a script gets no bitmap.
    static constexpr int kMaxSide = 16384;

    // An owned bitmap of the given size (contents not cleared); it holds no
    // bitmap when Allegro cannot make one or a side is above kMaxSide.
    static std::unique_ptr<BitmapWrapper> Create(int width, int height, const bool* targetHeld);
    // A borrowed bitmap; a null bitmap gives an inert wrapper that holds none
    // (size 0 by 0, every draw and clear does nothing).
    static std::unique_ptr<BitmapWrapper> Wrap(ALLEGRO_BITMAP* bitmap, const bool* targetHeld);
    // An owned sub-bitmap of an atlas page at (x, y) (contents as the page
    // holds them); it keeps the page alive. No bitmap when Allegro cannot
    // make the sub-bitmap.
    static std::unique_ptr<BitmapWrapper> CreateOnPage(std::shared_ptr<ALLEGRO_BITMAP> page, int x, int y, int width,
                                                       int height, const bool* targetHeld);

    virtual ~BitmapWrapper();
    BitmapWrapper(const BitmapWrapper&) = delete;
    BitmapWrapper& operator=(const BitmapWrapper&) = delete;

    // Owned wrappers only: a new blank (transparent) bitmap of the new size;
    // the old contents and the indexed form are dropped.
    void Recreate(int width, int height);

    ALLEGRO_BITMAP* GetBitmap() const noexcept { return bitmap_; }
    int GetWidth() const noexcept { return width_; }
    int GetHeight() const noexcept { return height_; }
    int GetOffsetX() const noexcept { return offsetX_; }
    int GetOffsetY() const noexcept { return offsetY_; }
    bool IsBorrowed() const noexcept { return borrowed_; }
    bool IsIndexed() const noexcept { return indexed_; }
    bool IsOnPage() const noexcept { return page_ != nullptr; }
    // A number no other wrapper of this run has, and a count that grows
    // whenever the image may have been drawn into (made the target, cleared,
    // locked for writing, converted, made anew): together they tell whether
    // a picture made from this image is still what it would show.
    uint64_t GetSerial() const noexcept { return serial_; }
    uint64_t GetChangeCount() const noexcept { return changes_; }
    void SetOffset(int x, int y) noexcept {
        offsetX_ = x;
        offsetY_ = y;
    }

    void SetAsTarget() const;
    // al_lock_bitmap on the wrapper's bitmap; null when there is none or the
    // lock fails.
    ALLEGRO_LOCKED_REGION* Lock(int format, int mode) const;
    // A lock of the image with a border of up to `border` pixels around it,
    // as far as its atlas page reaches (an image of its own has no border).
    // The region holds width by height pixels; the image's first pixel is
    // `left` pixels right of and `top` rows below the region's first. The
    // border must lie in the space the page keeps free around the image (its
    // gutter), and a write-only lock must have every pixel written.
    struct BorderedLock {
        ALLEGRO_LOCKED_REGION* region = nullptr;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    BorderedLock LockWithBorder(int border, int format, int mode) const;
    void Unlock() const;

    // Each clear makes this bitmap the current target and leaves it so.
    void ClearToBlack() const;
    void ClearToTransparent() const;
    void Fill(unsigned char r, unsigned char g, unsigned char b, unsigned char a) const;
    void ClearTo(ALLEGRO_COLOR colour) const { Clear(colour); }
    // Does nothing while the target is held (the caller owns the target then).
    void FillColor(ALLEGRO_COLOR colour) const;

    // Draws onto the current target. Draw, DrawDefault, DrawRegion, DrawScaled
    // and DrawRotated add the draw offset to the destination; DrawTinted does
    // not. Only Draw and DrawDefault know the indexed form.
    void Draw(int x, int y, int flags) const;
    void DrawDefault(int x, int y) const { Draw(x, y, 0); }
    void DrawRegion(int sx, int sy, int sw, int sh, int dx, int dy, int flags) const;
    void DrawScaled(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int flags) const;
    void DrawRotated(int cx, int cy, int dx, int dy, float angle, int flags) const;
    // Turns about the image centre (half width, half height).
    void DrawRotatedCentered(int dx, int dy, float angle, int flags) const;
    void DrawTinted(ALLEGRO_COLOR tint, int x, int y, int flags) const;

    // The same draws onto a destination: it becomes the target first unless
    // the target is held. A null destination (or one without a bitmap) draws
    // nothing.
    void Draw(const BitmapWrapper* destination, int x, int y, int flags) const;
    void DrawDefault(const BitmapWrapper* destination, int x, int y) const;
    void DrawRegion(const BitmapWrapper* destination, int sx, int sy, int sw, int sh, int dx, int dy,
                    int flags) const;
    void DrawScaled(const BitmapWrapper* destination, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
                    int dh, int flags) const;
    void DrawRotated(const BitmapWrapper* destination, int cx, int cy, int dx, int dy, float angle,
                     int flags) const;
    void DrawRotatedCentered(const BitmapWrapper* destination, int dx, int dy, float angle, int flags) const;
    void DrawTinted(const BitmapWrapper* destination, ALLEGRO_COLOR tint, int x, int y, int flags) const;

    // Turns the image into palette indexes against colour set 0 (the first
    // exactly equal colour wins; no match is transparent). The palette and
    // the current-set number stay borrowed: the catalogue owns the palette
    // and the engine record the number. A second conversion keeps the first.
    void ConvertToIndexed(const ColorMatrix* palette, const int32_t* currentPalette);
    // The plane entry at (x, y): 0 transparent, k colour k - 1; 0 outside.
    int32_t GetIndexAt(int x, int y) const noexcept;

private:
    BitmapWrapper(ALLEGRO_BITMAP* bitmap, bool borrowed, const bool* targetHeld);
    void Clear(ALLEGRO_COLOR colour) const;
    void DestroyBitmap() noexcept;
    bool TargetHeld() const noexcept { return targetHeld_ != nullptr && *targetHeld_; }
    // Makes the destination the target unless the target is held; false when
    // there is nothing to draw onto.
    bool PrepareDestination(const BitmapWrapper* destination) const;
    void DrawIndexed(int x, int y, int flags) const;
    // While draws are being recorded: notes the step (with this image as its
    // source) instead of drawing it; false when it is to be drawn after all.
    bool NotedInstead(DrawStep step) const;
    void DropIndexed() noexcept;

    void NoteChange() const noexcept { ++changes_; }

    bool borrowed_ = false;
    uint64_t serial_ = 0;
    mutable uint64_t changes_ = 0;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int width_ = 0;
    int height_ = 0;
    const bool* targetHeld_ = nullptr;
    // Column after column: entry (x, y) is plane_[x * height_ + y].
    std::vector<int32_t> plane_;
    const int32_t* currentPalette_ = nullptr;
    bool indexed_ = false;
    const ColorMatrix* palette_ = nullptr;
    // The atlas page a sub-bitmap lives on: released after the sub-bitmap.
    std::shared_ptr<ALLEGRO_BITMAP> page_;
    ALLEGRO_BITMAP* bitmap_ = nullptr;
};

// Render state kept in the engine record.
void SetPaletteIndex(int index);
int GetPaletteIndex();
void SetBlender(int operation, int source, int destination);
// Allegro's premultiplied-alpha default (ADD, ONE, INVERSE_ALPHA).
void ResetBlender();
