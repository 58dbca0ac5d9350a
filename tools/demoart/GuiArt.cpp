// The scroll bar's pictures: the track tile, the box and the arrows at the
// ends, in the frame's night blue with the moon's pale gold, and a small
// emblem for the options menu.
//
// A vertical bar draws the same arrow at both ends, mirrored left to right;
// a horizontal bar mirrors its arrow for the left end. So the vertical arrow
// points both ways, and the horizontal one points right.

#include "demoart/GuiArt.h"

#include "demoart/ArtFiles.h"
#include "sifpack/PngIo.h"
#include "sifwriter/SifWriter.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace fs = std::filesystem;
using sif::Colour;
using sif::Image;

namespace {

constexpr int kSize = 8;
const Colour kDeep{22, 26, 60, 255};
const Colour kRim{190, 200, 235, 255};
const Colour kGroove{40, 46, 92, 255};

using demoart::Save;

void Put(Image& image, int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
    image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
}

// The ink of an arrow in its three states: normal, hovered, pressed.
Colour Ink(int state) {
    if (state == 1) return Colour{255, 240, 170, 255};
    if (state == 2) return Colour{170, 160, 110, 255};
    return Colour{220, 215, 190, 255};
}

Image ArrowFace(int state) {
    Image image(kSize, kSize, state == 2 ? Colour{14, 17, 40, 255} : kDeep);
    for (int i = 0; i < kSize; ++i) {
        Put(image, i, 0, kRim);
        Put(image, 0, i, kRim);
    }
    return image;
}

// Up above, down below: one small triangle each way.
Image UpDownArrow(int state) {
    Image image = ArrowFace(state);
    const Colour ink = Ink(state);
    for (int row = 0; row < 2; ++row) {
        for (int dx = -row; dx <= row; ++dx) {
            Put(image, 4 + dx, 2 + row, ink);
            Put(image, 4 + dx, 6 - row, ink);
        }
    }
    return image;
}

Image RightArrow(int state) {
    Image image = ArrowFace(state);
    const Colour ink = Ink(state);
    for (int col = 0; col < 3; ++col) {
        for (int dy = -(2 - col); dy <= 2 - col; ++dy) Put(image, 3 + col, 4 + dy, ink);
    }
    return image;
}

// The track: a dark groove between two thin lines.
Image Track() {
    Image image(kSize, kSize, kDeep);
    for (int i = 0; i < kSize; ++i) {
        Put(image, 3, i, kGroove);
        Put(image, 4, i, kGroove);
        Put(image, i, 3, kGroove);
        Put(image, i, 4, kGroove);
    }
    return image;
}

// The box: a raised gold bead.
Image Box() {
    Image image(kSize, kSize, kDeep);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double d = std::hypot(x - 3.5, y - 3.5);
            if (d < 3.6) Put(image, x, y, d < 1.6 ? Colour{255, 246, 200, 255} : Colour{232, 200, 110, 255});
        }
    return image;
}

// A crescent moon in a ring: the options menu's mark.
Image Emblem() {
    constexpr int kEmblem = 48;
    Image image(kEmblem, kEmblem, kDeep);
    for (int y = 0; y < kEmblem; ++y)
        for (int x = 0; x < kEmblem; ++x) {
            const double d = std::hypot(x - 23.5, y - 23.5);
            if (d > 21.0 && d < 23.5) Put(image, x, y, kRim);
            const double inner = std::hypot(x - 30.0, y - 18.0);
            if (d < 15.0 && inner > 12.0) Put(image, x, y, Colour{250, 236, 160, 255});
        }
    return image;
}

}  // namespace

bool DrawScrollBarArt(const fs::path& guiFolder) {
    bool ok = Save(guiFolder, "ScrollBarBlank", Track());
    ok &= Save(guiFolder, "ScrollBarBox", Box());
    for (int state = 0; state < 3; ++state) {
        const std::string s = std::to_string(state);
        ok &= Save(guiFolder, "ButtonArroSB" + s, UpDownArrow(state));
        ok &= Save(guiFolder, "ButtonArroSBF" + s, RightArrow(state));
    }
    ok &= Save(guiFolder, "OptionsEmblem", Emblem());
    return ok;
}
