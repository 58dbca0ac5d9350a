#pragma once
// The one image type the program draws with: an Allegro bitmap with its size
// and a draw offset. An owned wrapper destroys its bitmap; a borrowed one
// (the display's back buffer) never does.

#include "core/AllegroHandles.h"

#include <allegro5/allegro.h>

#include <memory>

class BitmapWrapper {
public:
    // An owned bitmap of the given size (contents not cleared).
    static std::unique_ptr<BitmapWrapper> Create(int width, int height, const bool* targetHeld);
    // A borrowed bitmap; a null bitmap gives a wrapper that holds none.
    static std::unique_ptr<BitmapWrapper> Wrap(ALLEGRO_BITMAP* bitmap, const bool* targetHeld);

    virtual ~BitmapWrapper();
    BitmapWrapper(const BitmapWrapper&) = delete;
    BitmapWrapper& operator=(const BitmapWrapper&) = delete;

    ALLEGRO_BITMAP* GetBitmap() const noexcept { return bitmap_; }
    int GetWidth() const noexcept { return width_; }
    int GetHeight() const noexcept { return height_; }
    bool IsBorrowed() const noexcept { return borrowed_; }
    void SetOffset(int x, int y) noexcept {
        offsetX_ = x;
        offsetY_ = y;
    }

    void SetAsTarget() const;

    // Each clear makes this bitmap the current target and leaves it so.
    void ClearToBlack() const;
    void ClearToTransparent() const;
    void Fill(unsigned char r, unsigned char g, unsigned char b, unsigned char a) const;

    // Draws onto the current target.
    void Draw(int x, int y, int flags) const;
    void DrawDefault(int x, int y) const { Draw(x, y, 0); }
    void DrawTinted(ALLEGRO_COLOR tint, int x, int y, int flags) const;

private:
    BitmapWrapper(ALLEGRO_BITMAP* bitmap, bool borrowed, const bool* targetHeld);
    void Clear(ALLEGRO_COLOR colour) const;

    bool borrowed_ = false;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int width_ = 0;
    int height_ = 0;
    const bool* targetHeld_ = nullptr;
    ALLEGRO_BITMAP* bitmap_ = nullptr;
};

// Render state kept in the engine record.
void SetPaletteIndex(int index);
int GetPaletteIndex();
void SetBlender(int operation, int source, int destination);
// Allegro's premultiplied-alpha default (ADD, ONE, INVERSE_ALPHA).
void ResetBlender();
