#include "resources/BitmapWrapper.h"

#include "core/EngineGlobals.h"

BitmapWrapper::BitmapWrapper(ALLEGRO_BITMAP* bitmap, bool borrowed, const bool* targetHeld)
    : borrowed_(borrowed), targetHeld_(targetHeld), bitmap_(bitmap) {
    if (bitmap_ != nullptr) {
        width_ = al_get_bitmap_width(bitmap_);
        height_ = al_get_bitmap_height(bitmap_);
    }
}

std::unique_ptr<BitmapWrapper> BitmapWrapper::Create(int width, int height, const bool* targetHeld) {
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(width, height);
    std::unique_ptr<BitmapWrapper> wrapper(new BitmapWrapper(bitmap, false, targetHeld));
    // A failed creation still records the size asked for.
    wrapper->width_ = width;
    wrapper->height_ = height;
    return wrapper;
}

std::unique_ptr<BitmapWrapper> BitmapWrapper::Wrap(ALLEGRO_BITMAP* bitmap, const bool* targetHeld) {
    return std::unique_ptr<BitmapWrapper>(new BitmapWrapper(bitmap, true, targetHeld));
}

BitmapWrapper::~BitmapWrapper() {
    if (!borrowed_ && bitmap_ != nullptr) al_destroy_bitmap(bitmap_);
}

void BitmapWrapper::SetAsTarget() const {
    if (bitmap_ != nullptr) al_set_target_bitmap(bitmap_);
}

void BitmapWrapper::Clear(ALLEGRO_COLOR colour) const {
    if (bitmap_ == nullptr) return;
    al_set_target_bitmap(bitmap_);
    al_clear_to_color(colour);
}

void BitmapWrapper::ClearToBlack() const { Clear(al_map_rgba(0, 0, 0, 255)); }
void BitmapWrapper::ClearToTransparent() const { Clear(al_map_rgba(0, 0, 0, 0)); }
void BitmapWrapper::Fill(unsigned char r, unsigned char g, unsigned char b, unsigned char a) const {
    Clear(al_map_rgba(r, g, b, a));
}

void BitmapWrapper::Draw(int x, int y, int flags) const {
    if (bitmap_ == nullptr) return;
    al_draw_bitmap(bitmap_, static_cast<float>(x + offsetX_), static_cast<float>(y + offsetY_), flags);
}

void BitmapWrapper::DrawTinted(ALLEGRO_COLOR tint, int x, int y, int flags) const {
    if (bitmap_ == nullptr) return;
    al_draw_tinted_bitmap(bitmap_, tint, static_cast<float>(x), static_cast<float>(y), flags);
}

void SetPaletteIndex(int index) {
    if (index >= 0) EngineGlobals::Instance()->paletteIndex = index;
}

int GetPaletteIndex() { return EngineGlobals::Instance()->paletteIndex; }

void SetBlender(int operation, int source, int destination) { al_set_blender(operation, source, destination); }

void ResetBlender() { al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA); }
