// The scroll bar's pictures: the track tile, the box and the arrows at the
// ends, in the frame's night blue with the moon's pale gold, a small emblem
// for the options menu, and the inventory's placeholder item.
//
// A vertical bar draws the same arrow at both ends, mirrored left to right;
// a horizontal bar mirrors its arrow for the left end. So the vertical arrow
// points both ways, and the horizontal one points right.

#include "demoart/GuiArt.h"

#include "demoart/ArtFiles.h"
#include "sifpack/PngIo.h"
#include "sifwriter/SifWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// The inventory's placeholder item, in its three states (normal, hovered,
// pressed): a parcel in brown paper tied with string, on a face a shade
// lighter than its slot, framed in the frames' rim colour.
Image Parcel(int state) {
    constexpr int kItem = 48;
    const int lift = state == 1 ? 16 : state == 2 ? -10 : 0;
    const auto shade = [lift](Colour c) {
        const auto byte = [lift](int v) { return static_cast<uint8_t>(std::clamp(v + lift, 0, 255)); };
        return Colour{byte(c.r), byte(c.g), byte(c.b), 255};
    };
    Image image(kItem, kItem, shade(Colour{48, 58, 112, 255}));
    for (int i = 0; i < kItem; ++i) {
        Put(image, i, 0, kRim);
        Put(image, 0, i, kRim);
        Put(image, i, kItem - 1, kGroove);
        Put(image, kItem - 1, i, kGroove);
    }
    const Colour paper = shade(Colour{184, 138, 86, 255}), fold = shade(Colour{150, 108, 64, 255});
    const Colour string = shade(Colour{236, 226, 196, 255}), shadow{20, 24, 52, 255};
    for (int y = 14; y < 40; ++y)
        for (int x = 9; x < 41; ++x) Put(image, x + 2, y + 2, shadow);
    for (int y = 12; y < 38; ++y)
        for (int x = 8; x < 40; ++x) Put(image, x, y, (x + y) % 9 == 0 ? fold : paper);
    for (int i = 8; i < 40; ++i) Put(image, i, 24, string);
    for (int i = 12; i < 38; ++i) Put(image, 24, i, string);
    // The bow on top.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            if (std::abs(dy) <= std::abs(dx) / 2 + 1 && dx != 0) Put(image, 24 + dx, 12 + dy, string);
    return image;
}

}  // namespace

bool DrawItemArt(const fs::path& guiFolder) {
    bool ok = true;
    for (int state = 0; state < 3; ++state) ok &= Save(guiFolder, "TempItem" + std::to_string(state), Parcel(state));
    return ok;
}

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
