// The pictures of the world objects and the shooter mini-game:
//
//   Ball              32 by 32, a striped ball that an item turns about its
//                     middle (16, 16) as it rolls
//   Ship              32 by 32, the player's little ship in the shooter,
//                     nose to the right, also turned about (16, 16)
//   GlimmickF0..F3    22 by 18, a glowing mote beating its wings
//   MachineGunBullet  6 by 6, a hot spark
//   CellarStairs      64 by 48, stone steps climbing northwards (up the
//                     picture) between two side walls: the cellar's way up,
//                     which its map (drawn by no picture of its own) shows
//                     as a static animation
//
// The archive tool trims transparent borders; a picture that is turned
// about a fixed point keeps its full size through a faint pixel in two
// opposite corners.

#include "demoart/ObjectArt.h"

#include "sifpack/PngIo.h"
#include "sifwriter/SifWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using sif::Colour;
using sif::Image;

uint8_t Byte(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

void Put(Image& image, int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
    image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
}

// Keeps the archive tool from trimming the picture.
void HoldCorners(Image& image) {
    Put(image, 0, 0, Colour{0, 0, 0, 1});
    Put(image, static_cast<int>(image.width) - 1, static_cast<int>(image.height) - 1, Colour{0, 0, 0, 1});
}

bool Write(const std::filesystem::path& folder, const std::string& name, const Image& image) {
    const std::filesystem::path path = folder / (name + ".png");
    if (sif::SavePng(path.string(), image)) return true;
    std::fprintf(stderr, "sif_demo_art: cannot write %s\n", path.c_str());
    return false;
}

// Red and cream segments around a white cap, lit from the top left, so that
// its turning shows.
Image Ball() {
    Image image(32, 32);
    constexpr double kRadius = 10.5;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double dx = x + 0.5 - 16.0, dy = y + 0.5 - 16.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d >= kRadius) continue;
            const double angle = std::atan2(dy, dx);
            const bool red = static_cast<int>(std::floor((angle + 3.14159265) / (3.14159265 / 3.0))) % 2 == 0;
            Colour c = d < 3.5 ? Colour{245, 245, 235, 255}
                               : (red ? Colour{205, 50, 45, 255} : Colour{240, 225, 180, 255});
            const double light = 1.15 - 0.45 * ((dx + dy) / (2.0 * kRadius) + 0.5);
            c = Colour{Byte(c.r * light), Byte(c.g * light), Byte(c.b * light), Byte(d > kRadius - 1.0 ? 200 : 255)};
            Put(image, x, y, c);
        }
    }
    HoldCorners(image);
    return image;
}

// A small fighter seen from the side: swept wings above and below a
// fuselage that narrows to the nose, a cockpit, and the engine's flame.
Image Ship() {
    Image image(32, 32);
    const Colour hull{170, 185, 210, 255}, shade{95, 110, 145, 255}, wing{120, 135, 175, 255},
        glass{120, 220, 255, 255}, flame{255, 170, 60, 255}, core{255, 240, 170, 255};
    // Wings: from the root along the body, swept back to the tips.
    for (int i = 0; i <= 8; ++i) {
        const int rootStart = 9 + i / 2, rootEnd = 19 - i;
        for (int x = rootStart; x <= rootEnd; ++x) {
            Put(image, x, 11 - i, i == 8 ? shade : wing);
            Put(image, x, 20 + i, i == 8 ? shade : wing);
        }
    }
    // Fuselage: full height to the cockpit, then narrowing to the nose.
    for (int x = 6; x <= 29; ++x) {
        const int half = x <= 18 ? 5 : 5 - (x - 18) * 5 / 11;
        for (int y = 15 - half; y <= 16 + half; ++y) {
            const bool edge = y == 15 - half || y == 16 + half || x == 6;
            Put(image, x, y, edge ? shade : hull);
        }
    }
    for (int y = 12; y <= 15; ++y)
        for (int x = 17; x <= 22; ++x)
            if ((x - 19.5) * (x - 19.5) / 9.0 + (y - 14.0) * (y - 14.0) / 4.0 <= 1.0) Put(image, x, y, glass);
    for (int y = 13; y <= 18; ++y) {
        for (int x = 1; x <= 5; ++x) {
            const double reach = 5.0 - std::abs(y - 15.5) * 1.2;
            if (5 - x <= reach) Put(image, x, y, 5 - x <= reach / 2 ? core : flame);
        }
    }
    HoldCorners(image);
    return image;
}

// Wings up, level, down, level: the frames a glimmick flaps through.
Image Glimmick(int frame) {
    static const int kWingLift[4] = {-4, 0, 3, 0};
    Image image(22, 18);
    const int lift = kWingLift[frame];
    const Colour wing{170, 255, 200, 170};
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 7; ++i) {
            const int x = side == 0 ? 6 - i : 15 + i;
            const int top = 9 + (lift * i) / 6 - 1;
            for (int y = top; y <= top + 2 - i / 4; ++y) Put(image, x, y, wing);
        }
    }
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 22; ++x) {
            const double dx = (x + 0.5 - 11.0) / 5.0, dy = (y + 0.5 - 9.0) / 5.5;
            const double d = dx * dx + dy * dy;
            if (d >= 1.0) continue;
            const double glow = 1.0 - d;
            Put(image, x, y, Colour{Byte(120 + 135 * glow), 255, Byte(140 + 60 * glow), 255});
        }
    }
    Put(image, 9, 8, Colour{30, 60, 40, 255});
    Put(image, 13, 8, Colour{30, 60, 40, 255});
    return image;
}

Image Bullet() {
    Image image(6, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const double dx = x + 0.5 - 3.0, dy = y + 0.5 - 3.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d >= 3.0) continue;
            Put(image, x, y, d < 1.5 ? Colour{255, 255, 220, 255} : Colour{255, 170, 40, 220});
        }
    }
    return image;
}

// Eight steps of six rows each: the highest at the top, lit brightest; each
// has a pale front edge and a shadowed riser below it.
Image CellarStairs() {
    Image image(64, 48);
    constexpr int kSide = 5;
    for (int y = 0; y < 48; ++y) {
        const int step = y / 6, row = y % 6;
        const double light = 1.0 - step * 0.07;
        for (int x = 0; x < 64; ++x) {
            const double grain = ((x * 7 + y * 13) % 5 - 2) * 3.0;
            if (x < kSide || x >= 64 - kSide) {
                const double side = 0.55 + 0.05 * ((x + y) % 2);
                Put(image, x, y, Colour{Byte(120 * side + grain), Byte(112 * side + grain), Byte(104 * side + grain), 255});
                continue;
            }
            double v = row == 0 ? 170.0 : (row == 5 ? 70.0 : 128.0);
            v = v * light + grain;
            Put(image, x, y, Colour{Byte(v), Byte(v * 0.94), Byte(v * 0.86), 255});
        }
    }
    return image;
}

}  // namespace

bool DrawObjectArt(const std::filesystem::path& folder) {
    bool ok = Write(folder, "Ball", Ball());
    ok &= Write(folder, "Ship", Ship());
    for (int frame = 0; frame < 4; ++frame) ok &= Write(folder, "GlimmickF" + std::to_string(frame), Glimmick(frame));
    ok &= Write(folder, "MachineGunBullet", Bullet());
    ok &= Write(folder, "CellarStairs", CellarStairs());
    return ok;
}
