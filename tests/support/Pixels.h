#pragma once
// One pixel of a bitmap as four 0..255 components, for comparing what was
// drawn with what a test expects.

#include "resources/BitmapWrapper.h"

#include <allegro5/allegro.h>

#include <ostream>
#include <vector>

namespace testsupport {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline Rgba PixelAt(ALLEGRO_BITMAP* bitmap, int x, int y) {
    unsigned char r, g, b, a;
    al_unmap_rgba(al_get_pixel(bitmap, x, y), &r, &g, &b, &a);
    return Rgba{r, g, b, a};
}

inline Rgba PixelOf(const BitmapWrapper& image, int x, int y) { return PixelAt(image.GetBitmap(), x, y); }

// Every pixel of the bitmap, row after row.
inline std::vector<Rgba> AllPixels(ALLEGRO_BITMAP* bitmap) {
    std::vector<Rgba> pixels;
    for (int y = 0; y < al_get_bitmap_height(bitmap); ++y) {
        for (int x = 0; x < al_get_bitmap_width(bitmap); ++x) pixels.push_back(PixelAt(bitmap, x, y));
    }
    return pixels;
}
inline std::vector<Rgba> AllPixels(const BitmapWrapper& image) { return AllPixels(image.GetBitmap()); }

}  // namespace testsupport
