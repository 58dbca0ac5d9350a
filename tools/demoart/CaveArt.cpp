/*
 * Draws the cave levels' 32 by 32 tiles pixel by pixel and writes each one into a single folder
 * through demoart::Save. Mud and the decoration functions each start a Dice from their own fixed
 * seed, so a tile's pixels depend only on that seed and its arguments, not on the order the tiles
 * are drawn in. GrassSwirl uses no dice at all. Mud sets every pixel, while the decorations set
 * only the pixels they draw on a fresh Image, and Put wraps off-edge pixels to the opposite side
 * so that neighbouring tiles join. DrawCaveTextures tries every save and returns false if any one
 * fails.
 */
#include "demoart/CaveArt.h"

#include "demoart/ArtFiles.h"
#include "sifpack/PngIo.h"
#include "sifwriter/SifWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using sif::Colour;
using sif::Image;

namespace {

constexpr int kSide = 32;
constexpr double kPi = 3.14159265358979323846;

// A small fixed generator, so every build draws the same pixels.
class Dice {
public:
    // Multiplying by an odd constant spreads neighbouring seeds such as 51, 52 and 53 apart before
    // the first step, and unsigned arithmetic wraps modulo 2^32.
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 7u) {}
    int Next(int range) {
        // A linear congruential step; the result comes from bit 16 upward taken modulo range, so
        // it lies in 0 .. range-1, and range must be positive.
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(range));
    }

private:
    uint32_t state_;
};

uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Sets a pixel, wrapping around the edges so the texture tiles.
void Put(Image& image, int x, int y, Colour c) {
    // C++ % keeps the sign of the dividend, hence the added kSide: x = -1 gives (-1 + 32) % 32 =
    // 31, and x = 33 gives 1.
    image.Set(static_cast<uint32_t>((x % kSide + kSide) % kSide), static_cast<uint32_t>((y % kSide + kSide) % kSide), c);
}

using demoart::Save;

Image Mud() {
    Dice dice(41);
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Darker towards the bottom of a tile's side, with speckles.
            const int v = dice.Next(21) - 10 - y / 2;
            // v is noise of -10..10 minus y/2, so on the bottom row (y = 31) with zero noise v =
            // -25 and the pixel is (87, 55, 25).
            image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), Colour{Clamp(112 + v), Clamp(80 + v), Clamp(50 + v), 255});
        }
    }
    // Fourteen two-pixel speckles, lighter by 40 or darker by 30 with even odds; a speckle at x =
    // 31 wraps its second pixel to column 0.
    for (int i = 0; i < 14; ++i) {
        const int x = dice.Next(kSide), y = dice.Next(kSide);
        const int v = dice.Next(2) == 0 ? 40 : -30;
        Put(image, x, y, Colour{Clamp(130 + v), Clamp(100 + v), Clamp(70 + v), 255});
        Put(image, x + 1, y, Colour{Clamp(120 + v), Clamp(92 + v), Clamp(64 + v), 255});
    }
    return image;
}

// Small flowers: four petals of two pixels around a centre, on a stalk.
Image Flowers(uint32_t seed, Colour petal, Colour heart, int count) {
    Dice dice(seed);
    Image image(kSide, kSide);
    for (int i = 0; i < count; ++i) {
        const int x = dice.Next(kSide), y = dice.Next(kSide);
        Put(image, x, y + 2, Colour{40, 96, 40, 255});
        Put(image, x, y + 3, Colour{40, 96, 40, 255});
        // The eight neighbours fill a 3 by 3 block whose centre is then overwritten by heart; the
        // stalk at y+2 and y+3 starts just below the lowest petal row.
        for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}}) {
            Put(image, x + dx, y + dy, petal);
        }
        Put(image, x, y, heart);
    }
    return image;
}

// Tufts of darker and lighter blades.
Image RoughGrass(uint32_t seed, int tufts) {
    Dice dice(seed);
    Image image(kSide, kSide);
    for (int i = 0; i < tufts; ++i) {
        const int x = dice.Next(kSide), y = dice.Next(kSide);
        // Two to four blades per tuft, each 2 to 4 pixels tall, dark two times in three, placed
        // side by side around x by b - blades/2.
        const int blades = 2 + dice.Next(3);
        for (int b = 0; b < blades; ++b) {
            const int lean = dice.Next(3) - 1;
            const int length = 2 + dice.Next(3);
            const bool dark = dice.Next(3) != 0;
            const Colour c = dark ? Colour{38, 92, 34, 255} : Colour{110, 170, 80, 255};
            // The lean builds up by one pixel every two rows; integer division truncates toward
            // zero, so lean -1 gives offsets 0, 0, -1, -1.
            for (int k = 0; k < length; ++k) Put(image, x + b - blades / 2 + (lean * k) / 2, y - k, c);
        }
    }
    return image;
}

// A light swirl of wind-brushed grass: a spiral arm from the middle.
Image GrassSwirl(int turnOffset, double reach, bool clockwise) {
    Image image(kSide, kSide);
    const double sign = clockwise ? 1.0 : -1.0;
    // 220 samples along an arm that sweeps 1.3 turns, starting turnOffset sixths of a turn around,
    // with its radius growing from 2 to 2 + reach about the tile's centre.
    for (int step = 0; step < 220; ++step) {
        const double t = step / 220.0;
        const double angle = sign * (t * 2.6 * kPi) + turnOffset * kPi / 3.0;
        const double radius = 2.0 + t * reach;
        const int x = static_cast<int>(std::lround(16 + radius * std::cos(angle)));
        const int y = static_cast<int>(std::lround(16 + radius * std::sin(angle)));
        // Alpha fades from 90 at the centre to 27 at the arm's end; later samples overwrite
        // earlier ones where they land on the same pixel.
        const uint8_t alpha = Clamp(static_cast<int>(90 * (1.0 - t * 0.7)));
        Put(image, x, y, Colour{92, 156, 68, alpha});
        if (step % 3 == 0) Put(image, x + 1, y, Colour{54, 104, 44, alpha});
    }
    return image;
}

}  // namespace

bool DrawCaveTextures(const fs::path& folder) {
    // ok &= keeps saving the remaining tiles after a failure, so one bad write does not stop the
    // rest.
    bool ok = Save(folder, "Mud", Mud());
    ok &= Save(folder, "Flowers00", Flowers(51, Colour{248, 246, 236, 255}, Colour{250, 210, 60, 255}, 4));
    ok &= Save(folder, "Flowers01", Flowers(52, Colour{236, 120, 170, 255}, Colour{250, 230, 120, 255}, 5));
    ok &= Save(folder, "Flowers02", Flowers(53, Colour{120, 140, 236, 255}, Colour{250, 250, 250, 255}, 6));
    for (int i = 0; i < 3; ++i) {
        // Seeds 61 to 63 with 5, 8 and 11 tufts; the literal "0" gives the names GrassRough00 to
        // GrassRough02.
        ok &= Save(folder, "GrassRough0" + std::to_string(i), RoughGrass(61 + static_cast<uint32_t>(i), 5 + 3 * i));
    }
    for (int i = 0; i < 6; ++i) {
        // i % 3 * 2.5 parses as (i % 3) * 2.5, giving reaches of 9, 11.5 and 14 in turn, and even
        // i turn clockwise.
        ok &= Save(folder, "GrassSwirl0" + std::to_string(i), GrassSwirl(i, 9.0 + i % 3 * 2.5, i % 2 == 0));
    }
    return ok;
}
