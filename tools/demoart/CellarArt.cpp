// The cellar under the fields' cottage, seen from above as the flat maps
// are: 1024 by 768, one pixel a world unit, as its script sizes it. Walls 64
// thick all round, two pillars in the middle, each with its stone face below
// it; a flagstone floor that is dark but where the torches stand, whose
// light is drawn into the picture around each of them. The outermost rim
// is plain dark earth.
//
// The walls, the pillars and the torches stand where the cellar's script
// (data/Data/Scripts/Maps/Cellar.lua) puts their blocked areas and its torch
// characters: the two must be changed together.

#include "demoart/CellarArt.h"

#include "demoart/ArtFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using sif::Colour;
using sif::Image;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kWall = 64;
// The stone face drawn on the floor below a wall or a pillar.
constexpr int kFace = 16;
constexpr int kEarth = 8;
constexpr int kPillarSide = 64;
constexpr int kPillarTop = 320;
constexpr int kPillarLefts[] = {352, 608};

// The plain colour of the outermost rim.
constexpr Colour kEarthColour{40, 36, 58, 255};

struct Point {
    int x, y;
};

// Where the torches' flames burn: each torch character's place, its flame
// some 20 units above its feet.
std::vector<Point> Flames() {
    std::vector<Point> flames;
    for (int i = 0; i <= 6; ++i) {
        if (i > 0) flames.push_back({128 + i * 128, 72});
        flames.push_back({128 + i * 128, 700});
    }
    for (int i = 0; i <= 3; ++i) {
        flames.push_back({72, 160 + i * 160});
        flames.push_back({952, 160 + i * 160});
    }
    flames.push_back({384, 318});
    flames.push_back({640, 318});
    for (Point& flame : flames) flame.y -= 20;
    return flames;
}

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// -range .. range, fixed for the point.
int Jitter(int x, int y, uint32_t seed, int range) {
    return static_cast<int>(Hash(x, y, seed) % static_cast<uint32_t>(2 * range + 1)) - range;
}

Colour Rgb(int r, int g, int b) {
    const auto byte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return Colour{byte(r), byte(g), byte(b), 255};
}

Colour Shifted(Colour c, int delta) { return Rgb(c.r + delta, c.g + delta, c.b + delta); }

bool InWall(int x, int y) { return x < kWall || x >= kWidth - kWall || y < kWall || y >= kHeight - kWall; }

bool InPillar(int x, int y) {
    for (const int left : kPillarLefts) {
        if (x >= left && x < left + kPillarSide && y >= kPillarTop && y < kPillarTop + kPillarSide) return true;
    }
    return false;
}

bool InStone(int x, int y) { return InWall(x, y) || InPillar(x, y); }

// How far below the foot of a north wall or a pillar the point lies on its
// face, or -1 when it lies on no face.
int FaceDepth(int x, int y) {
    if (InStone(x, y)) return -1;
    if (y >= kWall && y < kWall + kFace) return y - kWall;
    for (const int left : kPillarLefts) {
        const int foot = kPillarTop + kPillarSide;
        if (x >= left && x < left + kPillarSide && y >= foot && y < foot + kFace) return y - foot;
    }
    return -1;
}

// Slate blocks of 32 by 16 in courses, each block a shade of its own; the
// edge over the floor catches the light.
Colour StoneTop(int x, int y) {
    const int course = y / 16;
    const int shifted = x + (course % 2) * 16;
    if (y % 16 == 0 || shifted % 32 == 0) return Rgb(50, 52, 64);
    const Colour block = Shifted(Rgb(98, 102, 120), Jitter(shifted / 32, course, 3, 10));
    const bool edge = !InStone(x - 2, y) || !InStone(x + 2, y) || !InStone(x, y - 2) || !InStone(x, y + 2);
    return Shifted(block, (edge ? 30 : 0) + Jitter(x, y, 4, 4));
}

// Bricks in the shade of the wall above them, darker toward the floor.
Colour Face(int x, int y, int depth) {
    const int course = y / 8;
    if (y % 8 == 0 || (x + (course % 2) * 8) % 16 == 0) return Rgb(46, 36, 34);
    return Shifted(Rgb(104, 76, 64), -depth * 2 + Jitter((x + (course % 2) * 8) / 16, course, 6, 8));
}

// Flagstones of 32 by 32, every other row set half a stone over, in the
// shadow of a wall or a pillar beside them.
Colour Floor(int x, int y) {
    const int row = y / 32;
    const int sx = x + (row % 2) * 16;
    if (y % 32 < 2 || sx % 32 < 2) return Rgb(40, 34, 32);
    int shade = 0;
    for (int d = 1; d <= 5; ++d) {
        if (InStone(x - d, y) || InStone(x + d, y) || InStone(x, y + d)) shade -= 8;
    }
    return Shifted(Rgb(84, 72, 64), shade + Jitter(sx / 32, row, 7, 8) + Jitter(x, y, 8, 5));
}

// Dim everywhere, warm and bright near a flame.
Colour Lit(Colour c, int x, int y, const std::vector<Point>& flames) {
    double light = 0.0;
    for (const Point& flame : flames) {
        const double d = std::hypot(x - flame.x, y - flame.y);
        if (d < 170.0) light += std::pow(1.0 - d / 170.0, 2.0) * 1.1;
    }
    const double warm = std::min(light, 1.0);
    const double scale = 0.34 + std::min(light, 1.3);
    return Rgb(static_cast<int>(c.r * scale * (1.0 + 0.22 * warm)), static_cast<int>(c.g * scale),
               static_cast<int>(c.b * scale * (1.0 - 0.25 * warm)));
}

Image CellarFloor() {
    const std::vector<Point> flames = Flames();
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Colour c;
            if (x < kEarth || y < kEarth || x >= kWidth - kEarth || y >= kHeight - kEarth) {
                c = kEarthColour;
            } else {
                const int depth = FaceDepth(x, y);
                c = Lit(InStone(x, y) ? StoneTop(x, y) : depth >= 0 ? Face(x, y, depth) : Floor(x, y), x, y, flames);
            }
            image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
        }
    }
    return image;
}

}  // namespace

bool DrawCellarArt(const std::filesystem::path& folder) { return demoart::Save(folder, "CellarFloor", CellarFloor()); }
