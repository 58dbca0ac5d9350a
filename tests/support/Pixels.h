#pragma once
// One pixel of a bitmap as four 0..255 components, for comparing what was
// drawn with what a test expects.

#include "resources/BitmapWrapper.h"

#include <allegro5/allegro.h>

#include <ostream>

namespace testsupport {

struct Rgba {
    int r, g, b, a;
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

}  // namespace testsupport
