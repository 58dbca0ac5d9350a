/*
 * Draws the demo's battle art in memory and writes it as PNG files: a forest clearing for the
 * background, the frame laid over the field, a status panel base, and command and page buttons in
 * three states each. Each picture is painted onto a sif::Image through small clipped pixel
 * helpers, and later strokes overwrite earlier ones, so the call order inside a picture decides
 * what lies on top. Scattered details come from Noise with fixed seeds. Text goes through
 * Allegro's built-in font and is skipped when that font cannot be made.
 */
#include "BattleArt.h"

#include "demoart/ArtFiles.h"
#include "sifpack/PngIo.h"

#include <allegro5/allegro_font.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace fs = std::filesystem;
using sif::Colour;
using sif::Image;

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

using demoart::Noise;

// Rounds to the nearest integer and then saturates, so 255.6 gives 255, -3 gives 0 and 127.5 gives
// 128.
uint8_t Clamp(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return Colour{Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t),
                  Clamp(a.a + (b.a - a.a) * t)};
}

// Alpha is kept and only red, green and blue move, each saturating at 0 and 255.
Colour Shade(Colour c, int delta) { return Colour{Clamp(c.r + delta), Clamp(c.g + delta), Clamp(c.b + delta), c.a}; }

void Put(Image& image, int x, int y, Colour c) {
    // Pixels off the image are dropped, so shapes may straddle its edges; testing for negatives
    // before the casts keeps them from wrapping to huge unsigned values.
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
    image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
}

// A width or height of zero or less draws nothing.
void FillRect(Image& image, int x0, int y0, int w, int h, Colour c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Put(image, x, y, c);
}

// A rectangle's outline, `width` pixels thick, inside it.
void Outline(Image& image, int x0, int y0, int w, int h, int width, Colour c) {
    // Paints the top, bottom, left and right strips; the corners are painted twice in the same
    // colour.
    FillRect(image, x0, y0, w, width, c);
    FillRect(image, x0, y0 + h - width, w, width, c);
    FillRect(image, x0, y0, width, h, c);
    FillRect(image, x0 + w - width, y0, width, h, c);
}

void Ellipse(Image& image, double cx, double cy, double rx, double ry, Colour c) {
    // Scans the bounding box plus one pixel and tests each pixel's centre against the unit circle
    // in radius-scaled space; the edge is exclusive. Both radii must be positive.
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy < 1.0) Put(image, x, y, c);
        }
}

// Text in Allegro's built-in 8 by 8 font, each pixel drawn `scale` times as
// large, so that a hint reads at the size of the game's own text.
void Text(Image& image, const std::string& text, int x, int y, int scale, Colour colour) {
    ALLEGRO_FONT* font = al_create_builtin_font();
    if (font == nullptr) return;
    const int width = al_get_text_width(font, text.c_str());
    ALLEGRO_BITMAP* canvas = width > 0 ? al_create_bitmap(width, 8) : nullptr;
    if (canvas != nullptr) {
        al_set_target_bitmap(canvas);
        al_clear_to_color(al_map_rgba(0, 0, 0, 0));
        al_draw_text(font, al_map_rgba(255, 255, 255, 255), 0, 0, 0, text.c_str());
        const Image glyphs = sif::FromBitmap(canvas);
        for (uint32_t gy = 0; gy < glyphs.height; ++gy)
            for (uint32_t gx = 0; gx < glyphs.width; ++gx) {
                // The alpha threshold turns the font's soft edges into either a whole block or
                // nothing.
                if (glyphs.At(gx, gy).a < 128) continue;
                // Each glyph pixel becomes a scale by scale block, so scale 2 makes 16-pixel-tall
                // text.
                FillRect(image, x + static_cast<int>(gx) * scale, y + static_cast<int>(gy) * scale, scale, scale,
                         colour);
            }
        al_destroy_bitmap(canvas);
    }
    al_destroy_font(font);
}

// ---- the forest clearing ----

void Sky(Image& image) {
    const Colour top{120, 170, 220, 255}, horizon{236, 214, 184, 255};
    // Row 259 stops just short of the horizon colour; Ground repaints every row from 250 down.
    for (int y = 0; y < 260; ++y) FillRect(image, 0, y, kScreenWidth, 1, Mix(top, horizon, y / 260.0));
}

// A line of round crowns whose lowest part is hidden by the ground.
void TreeLine(Image& image, int baseline, int height, Colour crown, uint32_t seed) {
    Noise noise(seed);
    // Steps of 22 to 39 pixels, and starting 30 before the left edge and running 30 past the right
    // lets crowns be cut off at both sides.
    for (int x = -30; x < kScreenWidth + 30; x += 22 + noise.Next(18)) {
        // Next(40) gives 0 to 39, so the radius is 0.45 to 0.84 of height.
        const double r = height * (0.45 + noise.Next(40) / 100.0);
        // The centre sits 0.8 r above the baseline, and with the 1.05 r vertical radius each crown
        // reaches 0.25 r below it.
        const double cy = baseline - r * 0.8;
        Ellipse(image, x, cy, r, r * 1.05, Shade(crown, -12));
        Ellipse(image, x - r * 0.15, cy - r * 0.12, r * 0.82, r * 0.86, crown);
        Ellipse(image, x - r * 0.35, cy - r * 0.38, r * 0.35, r * 0.32, Shade(crown, 18));
    }
    // Ground is drawn after this band, so only the rows of the band and of the crowns above y 250
    // survive.
    FillRect(image, 0, baseline - 6, kScreenWidth, 40, Shade(crown, -20));
}

void Ground(Image& image) {
    const Colour back{96, 150, 74, 255}, front{52, 104, 44, 255};
    for (int y = 250; y < kScreenHeight; ++y) {
        FillRect(image, 0, y, kScreenWidth, 1, Mix(back, front, (y - 250) / 350.0));
    }
    // The trodden clearing where the two sides meet.
    const Colour earth{170, 146, 98, 255};
    for (int y = 270; y < 560; ++y)
        for (int x = 60; x < 760; ++x) {
            const double dx = (x - 390.0) / 330.0, dy = (y - 410.0) / 130.0;
            const double d = dx * dx + dy * dy;
            if (d >= 1.0) continue;
            const Colour grass = Mix(back, front, (y - 250) / 350.0);
            // Cubing d keeps most of the clearing bare earth: at d 0.5 only 0.125 of the grass
            // colour is mixed in.
            Put(image, x, y, Mix(earth, grass, std::pow(d, 3.0)));
        }
    // Tufts of grass and a few flowers.
    Noise noise(77);
    for (int i = 0; i < 900; ++i) {
        const int x = noise.Next(kScreenWidth);
        const int y = 256 + noise.Next(kScreenHeight - 256);
        const double dx = (x - 390.0) / 330.0, dy = (y - 410.0) / 130.0;
        // Skips the inner part of the clearing, so tufts can still land on its outer rim.
        if (dx * dx + dy * dy < 0.7) continue;
        const Colour blade = Shade(Mix(back, front, (y - 250) / 350.0), 30);
        // Four pixels from x - 2 to x + 1 at heights y - 4, y - 3, y - 2 and y - 3, forming a
        // small V.
        for (int k = 0; k < 4; ++k) Put(image, x + k - 2, y - std::abs(k - 2) - 2, blade);
        // Every ninth tuft gets a flower; i 0, 18 and so on are white and i 9, 27 and so on are
        // yellow.
        if (i % 9 == 0) {
            const Colour petal = i % 2 == 0 ? Colour{240, 236, 250, 255} : Colour{246, 206, 90, 255};
            Ellipse(image, x, y - 5, 2.2, 2.2, petal);
        }
    }
}

// A big tree at the side of the clearing: its trunk and its crown.
void SideTree(Image& image, int x, int width) {
    const Colour bark{92, 64, 44, 255};
    // Drawn before the trunk, so the trunk covers the middle of its shade.
    Ellipse(image, x + width / 2.0, 328, width * 1.2, 10, Colour{46, 92, 40, 255});  // its shade on the grass
    for (int y = 0; y < 330; ++y) {
        for (int dx = 0; dx < width; ++dx) {
            // For width 54 the shade is +9 at the left edge, peaks at +20 a third of the way in
            // and falls to about +1 at the right edge.
            const double light = 1.0 - std::abs(dx - width * 0.35) / width;
            Put(image, x + dx, y, Shade(bark, static_cast<int>(light * 30) - 10));
        }
    }
    const Colour leaves{40, 96, 56, 255};
    // The crown is centred near the top, so its upper half is clipped away.
    Ellipse(image, x + width / 2.0, 40, width * 2.6, 120, Shade(leaves, -12));
    Ellipse(image, x + width / 2.0 - 20, 20, width * 2.0, 90, leaves);
    Ellipse(image, x + width / 2.0 - 40, 0, width * 1.1, 50, Shade(leaves, 20));
}

Image ForestBackground() {
    Image image(kScreenWidth, kScreenHeight);
    Sky(image);
    TreeLine(image, 250, 90, Colour{70, 120, 96, 255}, 11);
    TreeLine(image, 262, 60, Colour{52, 108, 70, 255}, 23);
    Ground(image);
    SideTree(image, 16, 54);
    // At x 724 and width 58 the trunk ends at x 782.
    SideTree(image, 724, 58);
    return image;
}

// ---- the frame over the field ----

const Colour kGold{214, 176, 82, 255};
// Put replaces pixels rather than blending them, so this alpha of 210 is written to the PNG as it
// is.
const Colour kPanel{26, 24, 52, 210};

// The frame: the band behind the portrait and the orders' hint, the column
// behind the status panels, the corner behind the command window, and a
// thin gold edge round the screen.
Image Overlay() {
    Image image(kScreenWidth, kScreenHeight);
    for (int y = 0; y < 134; ++y) {
        FillRect(image, 0, y, kScreenWidth, 1, Mix(Colour{40, 34, 78, 255}, Colour{18, 16, 40, 255}, y / 134.0));
    }
    FillRect(image, 0, 134, kScreenWidth, 3, kGold);
    // With a width of 2 and a thickness of 2 this makes a solid bar two pixels wide at x 200.
    Outline(image, 200, 0, 2, 134, 2, kGold);
    // Lines at y 36, 62 and 88 are 16 pixels tall with 10-pixel gaps between them, and the last
    // one ends at y 104, inside the band.
    Text(image, "Give each member an order:", 232, 36, 2, Colour{236, 226, 196, 255});
    Text(image, "click Attack, then an enemy's", 232, 62, 2, Colour{200, 190, 226, 255});
    Text(image, "name in the list it opens.", 232, 88, 2, Colour{200, 190, 226, 255});

    FillRect(image, 0, 140, 118, 402, kPanel);
    Outline(image, 0, 140, 118, 402, 2, kGold);

    FillRect(image, 646, 421, 146, 171, kPanel);
    Outline(image, 646, 421, 146, 171, 2, kGold);
    FillRect(image, 773, 446, 3, 106, Colour{120, 100, 60, 255});  // the track between the page buttons

    // Drawn last so the gold edge lies over the column and every other shape that reaches the
    // screen's border.
    Outline(image, 0, 0, kScreenWidth, kScreenHeight, 2, kGold);
    return image;
}

// A status panel's base: parchment with a darker rim, the member's name
// written on it in black.
Image PanelBase() {
    Image image(113, 66);
    const Colour paper{238, 228, 200, 255}, shade{214, 198, 160, 255};
    for (int y = 0; y < 66; ++y) FillRect(image, 0, y, 113, 1, Mix(paper, shade, y / 66.0));
    Outline(image, 0, 0, 113, 66, 2, Colour{128, 98, 54, 255});
    // A rule at row 18 that leaves 4 pixels free on each side (4 + 105 = 109 of 113).
    FillRect(image, 4, 18, 105, 1, Colour{190, 170, 130, 255});
    return image;
}

// A command button: lilac, lighter under the pointer, darker pressed.
Image CommandButton(int state) {
    Image image(107, 33);
    // State 1 gives the lighter face, 2 the darker one, and any other value the plain face.
    const Colour face = state == 1 ? Colour{196, 160, 222, 255} : state == 2 ? Colour{130, 96, 150, 255}
                                                                           : Colour{168, 124, 183, 255};
    // The shade falls from +18 on the top row to -20 on row 32, since -20.4 is truncated toward
    // zero.
    for (int y = 0; y < 33; ++y) FillRect(image, 0, y, 107, 1, Shade(face, static_cast<int>(18 - y * 1.2)));
    Outline(image, 0, 0, 107, 33, 1, Colour{62, 40, 80, 255});
    Outline(image, 1, 1, 105, 31, 1, state == 2 ? Shade(face, -30) : Shade(face, 40));
    return image;
}

// A page button: a small triangle, up or down.
Image PageButton(bool up, int state) {
    Image image(11, 11, Colour{44, 36, 80, 255});
    const Colour ink = state == 1 ? Colour{255, 236, 160, 255} : state == 2 ? Colour{160, 130, 70, 255} : kGold;
    // Rows 1, 3, 5 and 7 pixels wide, centred on column 5; pointing up the tip is at y 3, pointing
    // down it is at y 7.
    for (int row = 0; row < 4; ++row) {
        const int y = up ? 3 + row : 7 - row;
        FillRect(image, 5 - row, y, 2 * row + 1, 1, ink);
    }
    Outline(image, 0, 0, 11, 11, 1, Colour{120, 100, 60, 255});
    return image;
}

using demoart::Save;

}  // namespace

bool DrawBattleArt(const fs::path& backgrounds, const fs::path& combat) {
    std::error_code error;
    // Errors from creating the folders are ignored here; a folder that is still missing shows up
    // as a failed Save.
    fs::create_directories(backgrounds, error);
    fs::create_directories(combat, error);
    // The &= keeps going after a failure, so every file is attempted, and the result is false if
    // any Save failed.
    bool ok = Save(backgrounds, "Combat_ForestBackground", ForestBackground());
    ok &= Save(combat, "Base", Overlay());
    ok &= Save(combat, "CharDisplay", PanelBase());
    // The letter at each index becomes the file name suffix for the state with that number.
    const char* const states = "NLD";
    for (int state = 0; state < 3; ++state) {
        const std::string suffix(1, states[state]);
        ok &= Save(combat, "Button" + suffix, CommandButton(state));
        ok &= Save(combat, "PageButtonUp" + suffix, PageButton(true, state));
        ok &= Save(combat, "PageButtonDn" + suffix, PageButton(false, state));
    }
    return ok;
}
