/*
 * Moves pixels between Allegro memory bitmaps and sif::Image by locking the bitmap in a byte order
 * that matches Image's r, g, b, a layout and copying row by row. LoadPng and SavePng first start
 * Allegro through StartImageIo. They then go through FromBitmap or ToBitmap, holding the temporary
 * bitmap in a BitmapPtr that destroys it on every path.
 */
#include "sifpack/PngIo.h"

#include <allegro5/allegro_image.h>

#include <cstring>
#include <memory>

namespace sif {

namespace {

struct BitmapDeleter {
    void operator()(ALLEGRO_BITMAP* bitmap) const noexcept { al_destroy_bitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<ALLEGRO_BITMAP, BitmapDeleter>;

}  // namespace

bool StartImageIo() {
    // The function-local static runs the installation once; later calls reuse its result.
    static const bool started = al_install_system(ALLEGRO_VERSION_INT, atexit) && al_init_image_addon();
    // This is set on every call, not just the first, because Allegro keeps new-bitmap flags per
    // thread; memory bitmaps need no display.
    if (started) al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    return started;
}

Image FromBitmap(ALLEGRO_BITMAP* bitmap) {
    Image image(static_cast<uint32_t>(al_get_bitmap_width(bitmap)), static_cast<uint32_t>(al_get_bitmap_height(bitmap)));
    // This format's memory order is r, g, b, a: one copy per row.
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    // An empty image (width 0) signals the failed lock, and LoadPng checks for it.
    if (region == nullptr) return Image{};
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (uint32_t y = 0; y < image.height; ++y) {
        // Rows are copied one at a time because the lock's pitch can differ from width times 4 and
        // may be negative.
        std::memcpy(image.rgba.data() + rowBytes * y,
                    static_cast<const unsigned char*>(region->data) + static_cast<ptrdiff_t>(region->pitch) * y, rowBytes);
    }
    al_unlock_bitmap(bitmap);
    return image;
}

ALLEGRO_BITMAP* ToBitmap(const Image& image) {
    ALLEGRO_BITMAP* bitmap = al_create_bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
    if (bitmap == nullptr) return nullptr;
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
    // The bitmap is destroyed here because the caller receives ownership only on success.
    if (region == nullptr) {
        al_destroy_bitmap(bitmap);
        return nullptr;
    }
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (uint32_t y = 0; y < image.height; ++y) {
        std::memcpy(static_cast<unsigned char*>(region->data) + static_cast<ptrdiff_t>(region->pitch) * y,
                    image.rgba.data() + rowBytes * y, rowBytes);
    }
    al_unlock_bitmap(bitmap);
    return bitmap;
}

std::optional<Image> LoadPng(const std::string& path) {
    if (!StartImageIo()) return std::nullopt;
    // Without premultiplied alpha, the colour channels of translucent pixels load unchanged.
    BitmapPtr bitmap(al_load_bitmap_flags(path.c_str(), ALLEGRO_NO_PREMULTIPLIED_ALPHA));
    if (!bitmap) return std::nullopt;
    Image image = FromBitmap(bitmap.get());
    if (image.width == 0) return std::nullopt;
    return image;
}

bool SavePng(const std::string& path, const Image& image) {
    if (!StartImageIo()) return false;
    BitmapPtr bitmap(ToBitmap(image));
    // al_save_bitmap picks the file format from the path's extension.
    return bitmap && al_save_bitmap(path.c_str(), bitmap.get());
}

}  // namespace sif
