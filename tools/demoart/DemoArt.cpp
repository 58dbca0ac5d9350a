// sif_demo_art: draws the demo game's images and writes them as PNG files,
// one folder per archive (GUI; Misc with the shadows, the scenery, the
// people's figures and the torch; TitleScreen, StandardTextures, Dialogue),
// for sif_pack to pack at build time. Everything is drawn from code, so the
// repository holds no binary art and every build draws the same pixels.
//
//   sif_demo_art OUTPUT_FOLDER LABEL_FONT
//
// LABEL_FONT is the TrueType file the game uses as its system font; the
// buttons' labels are written in it.

#include "BattleArt.h"
#include "CombatArt.h"
#include "demoart/CaveArt.h"
#include "demoart/CellarArt.h"
#include "demoart/ObjectArt.h"
#include "demoart/GuiArt.h"
#include "EnemyArt.h"
#include "demoart/ArtFiles.h"
#include "sifpack/PngIo.h"
#include "sifwriter/SifWriter.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using sif::Colour;
using sif::Image;

namespace {

using demoart::Noise;

uint8_t Clamp(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

Colour Shade(Colour c, int delta) { return Colour{Clamp(c.r + delta), Clamp(c.g + delta), Clamp(c.b + delta), c.a}; }

Colour Mix(Colour a, Colour b, double t) {
    auto lerp = [t](uint8_t x, uint8_t y) { return Clamp(static_cast<int>(std::lround(x + (y - x) * t))); };
    return Colour{lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

void FillRect(Image& image, int x0, int y0, int w, int h, Colour c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
}

using demoart::Save;

// Writes text onto an image with Allegro's built-in 8 by 8 font, scaled.
void DrawText(Image& image, const std::string& text, int centreX, int top, int scale, Colour colour) {
    ALLEGRO_FONT* font = al_create_builtin_font();
    ALLEGRO_BITMAP* canvas = sif::ToBitmap(image);
    if (font == nullptr || canvas == nullptr) {
        if (font) al_destroy_font(font);
        if (canvas) al_destroy_bitmap(canvas);
        return;
    }
    const int width = al_get_text_width(font, text.c_str());
    ALLEGRO_BITMAP* small = al_create_bitmap(width, 8);
    al_set_target_bitmap(small);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    al_draw_text(font, al_map_rgba(colour.r, colour.g, colour.b, colour.a), 0, 0, 0, text.c_str());
    al_set_target_bitmap(canvas);
    const float w = static_cast<float>(width * scale);
    al_draw_scaled_bitmap(small, 0, 0, static_cast<float>(width), 8, static_cast<float>(centreX) - w / 2,
                          static_cast<float>(top), w, static_cast<float>(8 * scale), 0);
    image = sif::FromBitmap(canvas);
    al_destroy_bitmap(small);
    al_destroy_bitmap(canvas);
    al_destroy_font(font);
}

// Writes a label centred on an image in the given font: the buttons'
// labels use the game's system font at the game's size, so that they match
// the buttons the game labels itself.
void DrawLabel(Image& image, const std::string& text, ALLEGRO_FONT* font, int centreX, Colour colour) {
    ALLEGRO_BITMAP* canvas = sif::ToBitmap(image);
    if (canvas == nullptr) return;
    al_set_target_bitmap(canvas);
    const float top = static_cast<float>(static_cast<int>(image.height) - al_get_font_line_height(font)) / 2.0f;
    al_draw_text(font, al_map_rgba(colour.r, colour.g, colour.b, colour.a), static_cast<float>(centreX), top,
                 ALLEGRO_ALIGN_CENTRE, text.c_str());
    image = sif::FromBitmap(canvas);
    al_destroy_bitmap(canvas);
}

// A bevelled button face in one of three states (0 normal, 1 hover, 2 pressed).
Image Button(int w, int h, int state, const std::string& label, ALLEGRO_FONT* font) {
    const Colour face = state == 0 ? Colour{46, 58, 110, 255} : state == 1 ? Colour{66, 84, 150, 255}
                                                                             : Colour{30, 38, 78, 255};
    Image image(static_cast<uint32_t>(w), static_cast<uint32_t>(h), face);
    const Colour light = Shade(face, state == 2 ? -20 : 50);
    const Colour dark = Shade(face, state == 2 ? 50 : -25);
    FillRect(image, 0, 0, w, 1, light);
    FillRect(image, 0, 0, 1, h, light);
    FillRect(image, 0, h - 1, w, 1, dark);
    FillRect(image, w - 1, 0, 1, h, dark);
    if (!label.empty()) DrawLabel(image, label, font, w / 2 + (state == 2 ? 1 : 0), Colour{235, 232, 200, 255});
    return image;
}

// A small triangle pointing left (flipped by the GUI for the other way) or up/down.
Image Arrow(int size, int state, char direction) {
    Image image(static_cast<uint32_t>(size), static_cast<uint32_t>(size), Colour{30, 38, 78, 255});
    const Colour ink = state == 1 ? Colour{255, 240, 170, 255} : state == 2 ? Colour{170, 160, 110, 255}
                                                                           : Colour{220, 215, 190, 255};
    const int c = size / 2;
    for (int i = 0; i <= c - 1; ++i) {
        for (int j = -i; j <= i; ++j) {
            const int along = 1 + i, across = c + j;
            if (direction == 'L') image.Set(static_cast<uint32_t>(along), static_cast<uint32_t>(across), ink);
            if (direction == 'U') image.Set(static_cast<uint32_t>(across), static_cast<uint32_t>(along), ink);
            if (direction == 'D') image.Set(static_cast<uint32_t>(across), static_cast<uint32_t>(size - 1 - along), ink);
        }
    }
    return image;
}

bool DrawGui(const fs::path& folder, ALLEGRO_FONT* labelFont) {
    bool ok = true;
    const Colour rim{190, 200, 235, 255}, deep{22, 26, 60, 255}, mid{60, 70, 130, 255};
    Image corner(8, 8, deep);
    for (int i = 0; i < 8; ++i) {
        corner.Set(static_cast<uint32_t>(i), 0, rim);
        corner.Set(0, static_cast<uint32_t>(i), rim);
    }
    // A crescent moon in the corner, the frame's mark.
    for (int y = 2; y < 7; ++y)
        for (int x = 2; x < 7; ++x) {
            const double d1 = std::hypot(x - 4.5, y - 4.5), d2 = std::hypot(x - 5.5, y - 3.5);
            if (d1 < 2.6 && d2 > 1.9) corner.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), Colour{250, 236, 160, 255});
        }
    Image horizontal(8, 8, deep), vertical(8, 8, deep);
    FillRect(horizontal, 0, 0, 8, 1, rim);
    FillRect(horizontal, 0, 3, 8, 2, mid);
    FillRect(vertical, 0, 0, 1, 8, rim);
    FillRect(vertical, 3, 0, 2, 8, mid);
    ok &= Save(folder, "MoonCorner", corner);
    ok &= Save(folder, "MoonHorizontal", horizontal);
    ok &= Save(folder, "MoonVertical", vertical);
    for (int state = 0; state < 3; ++state) {
        const std::string s = std::to_string(state);
        ok &= Save(folder, "ButtonOptn" + s, Button(69, 29, state, "Options", labelFont));
        ok &= Save(folder, "ButtonExit" + s, Button(69, 29, state, "Close", labelFont));
    }
    // Check boxes: a framed square, with a tick when checked.
    for (const bool checked : {false, true}) {
        Image box(20, 20, deep);
        FillRect(box, 0, 0, 20, 1, rim);
        FillRect(box, 0, 19, 20, 1, rim);
        FillRect(box, 0, 0, 1, 20, rim);
        FillRect(box, 19, 0, 1, 20, rim);
        if (checked) {
            const Colour tick{120, 220, 130, 255};
            for (int i = 0; i < 4; ++i) FillRect(box, 4 + i, 9 + i, 2, 2, tick);
            for (int i = 0; i < 8; ++i) FillRect(box, 8 + i, 12 - i, 2, 2, tick);
        }
        ok &= Save(folder, checked ? "CheckBoxChecked" : "CheckBoxUnchecked", box);
    }
    const char* suffix[] = {"N", "L", "D"};
    for (int state = 0; state < 3; ++state) {
        ok &= Save(folder, std::string("Button") + suffix[state], Button(128, 29, state, "", labelFont));
        ok &= Save(folder, std::string("PageButtonUp") + suffix[state], Arrow(11, state, 'U'));
        ok &= Save(folder, std::string("PageButtonDn") + suffix[state], Arrow(11, state, 'D'));
    }
    return ok;
}

// Soft black ellipses under characters and items, largest to smallest; a
// transparent margin lets the archive tool trim them.
bool DrawShadows(const fs::path& folder) {
    struct Size {
        const char* name;
        int w, h;
    };
    bool ok = true;
    for (const Size s : {Size{"ShadowL", 48, 24}, Size{"ShadowM", 40, 20}, Size{"ShadowS", 32, 16}, Size{"ShadowT", 28, 14}}) {
        Image image(static_cast<uint32_t>(s.w), static_cast<uint32_t>(s.h));
        const double rx = s.w / 2.0 - 2, ry = s.h / 2.0 - 2;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const double dx = (x + 0.5 - s.w / 2.0) / rx, dy = (y + 0.5 - s.h / 2.0) / ry;
                const double d = dx * dx + dy * dy;
                if (d < 1.0) image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), Colour{0, 0, 0, Clamp(static_cast<int>(140 * (1.0 - d * d)))});
            }
        ok &= Save(folder, s.name, image);
    }
    return ok;
}

// Two ranges of hills for the scenery behind the first map, 800 pixels wide.
// Their outlines repeat exactly every 800 pixels (whole periods only), so a
// wrapped-around range shows no seam; every column has hill in it, so the
// archive tool trims only the empty sky above.
bool DrawScenery(const fs::path& folder) {
    constexpr double kTurn = 2.0 * 3.14159265358979323846 / 800.0;
    struct Range {
        const char* name;
        int height;
        int base;  // the outline's mean depth below the top
        double a1, k1, a2, k2;
        Colour top, bottom;
    };
    const Range ranges[] = {
        {"FarHills", 260, 110, 40.0, 2.0, 18.0, 7.0, Colour{92, 78, 140, 255}, Colour{46, 40, 86, 255}},
        {"NearHills", 140, 70, 26.0, 3.0, 10.0, 11.0, Colour{44, 92, 70, 255}, Colour{18, 40, 34, 255}},
    };
    bool ok = true;
    for (const Range& r : ranges) {
        Image image(800, static_cast<uint32_t>(r.height));
        for (int x = 0; x < 800; ++x) {
            const int ridge = r.base + static_cast<int>(std::lround(r.a1 * std::sin(r.k1 * kTurn * x) +
                                                                    r.a2 * std::sin(r.k2 * kTurn * x + 1.0)));
            for (int y = std::max(ridge, 0); y < r.height; ++y) {
                image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                          Mix(r.top, r.bottom, static_cast<double>(y - ridge) / (r.height - ridge + 1)));
            }
        }
        ok &= Save(folder, r.name, image);
    }
    return ok;
}

// The dialogue window's pictures: the pane it stands on (a frame for the
// portrait on the left, the text on the right), the mark before a response,
// and the first map's speaker, calm and glad, with the meadow behind him.
void Disc(Image& image, double cx, double cy, double rx, double ry, Colour c) {
    for (int y = 0; y < static_cast<int>(image.height); ++y)
        for (int x = 0; x < static_cast<int>(image.width); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy < 1.0) image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
        }
}

Image Speaker(bool glad) {
    Image image(192, 192);
    const Colour robe{70, 90, 150, 255}, skin{232, 192, 152, 255}, beard{236, 236, 228, 255}, ink{40, 30, 30, 255};
    Disc(image, 96, 200, 80, 62, robe);
    Disc(image, 96, 92, 44, 50, skin);
    Disc(image, 96, 128, 40, 34, beard);
    Disc(image, 96, 104, 30, 16, skin);  // the face above the beard
    for (const int eye : {80, 112}) Disc(image, eye, 84, 4, glad ? 3 : 4, ink);
    // The mouth: straight when calm, curved up when glad.
    for (int x = 84; x <= 108; ++x) {
        const int y = glad ? 110 + static_cast<int>(std::lround((x - 96) * (x - 96) / -24.0)) + 4 : 110;
        FillRect(image, x, y, 1, 2, ink);
    }
    // A pointed hat.
    for (int y = 4; y < 52; ++y) {
        const int half = 6 + (y - 4) * 50 / 48;
        FillRect(image, 96 - half, y, 2 * half, 1, Colour{104, 60, 140, 255});
    }
    FillRect(image, 42, 50, 108, 6, Colour{230, 200, 90, 255});
    return image;
}

bool DrawDialogue(const fs::path& folder) {
    const Colour rim{190, 200, 235, 255}, deep{20, 24, 52, 255}, recess{10, 12, 30, 255};
    Image pane(800, 220, deep);
    FillRect(pane, 0, 0, 800, 2, rim);
    FillRect(pane, 0, 218, 800, 2, rim);
    FillRect(pane, 0, 0, 2, 220, rim);
    FillRect(pane, 798, 0, 2, 220, rim);
    FillRect(pane, 9, 11, 196, 196, rim);
    FillRect(pane, 11, 13, 192, 192, recess);
    FillRect(pane, 216, 8, 1, 204, Shade(rim, -60));
    bool ok = Save(folder, "ChatPane", pane);

    Image bubble(16, 16);
    const Colour gold{240, 200, 80, 255};
    Disc(bubble, 6, 8, 5.5, 5.5, gold);
    for (int i = 0; i < 5; ++i) FillRect(bubble, 10 + i, 4 + i, 1, 9 - 2 * i, gold);
    ok &= Save(folder, "ResponseBubble", bubble);

    ok &= Save(folder, "OswinCalm", Speaker(false));
    ok &= Save(folder, "OswinGlad", Speaker(true));

    Image meadow(192, 192);
    for (uint32_t y = 0; y < 192; ++y)
        for (uint32_t x = 0; x < 192; ++x) {
            const int hill = 120 + static_cast<int>(12 * std::sin(x / 30.0));
            meadow.Set(x, y, static_cast<int>(y) < hill ? Mix(Colour{120, 170, 230, 255}, Colour{200, 220, 240, 255}, y / 120.0)
                                                         : Shade(Colour{70, 140, 60, 255}, -static_cast<int>(y - 120) / 3));
        }
    ok &= Save(folder, "Meadow", meadow);
    return ok;
}

bool DrawTitle(const fs::path& folder) {
    Image image(800, 600);
    Noise noise(7);
    const Colour top{8, 10, 34, 255}, horizon{70, 52, 110, 255};
    for (uint32_t y = 0; y < 600; ++y)
        for (uint32_t x = 0; x < 800; ++x) image.Set(x, y, Mix(top, horizon, y / 600.0));
    for (int i = 0; i < 260; ++i) {
        const int x = noise.Next(800), y = noise.Next(420), b = 150 + noise.Next(106);
        image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), Colour{Clamp(b), Clamp(b), Clamp(b + 20), 255});
    }
    // The moon, and two ranges of hills in front of it.
    for (int y = 30; y < 150; ++y)
        for (int x = 620; x < 740; ++x)
            if (std::hypot(x - 680, y - 90) < 45) image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), Colour{240, 232, 190, 255});
    for (int x = 0; x < 800; ++x) {
        const int far = 430 + static_cast<int>(30 * std::sin(x / 70.0) + 15 * std::sin(x / 23.0));
        const int near = 500 + static_cast<int>(25 * std::sin(x / 110.0 + 1.0) + 8 * std::sin(x / 31.0));
        for (int y = far; y < 600; ++y) image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), Colour{36, 30, 66, 255});
        for (int y = near; y < 600; ++y) image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), Colour{16, 20, 34, 255});
    }
    DrawText(image, "Vantrel-Online", 400, 230, 5, Colour{250, 236, 160, 255});
    DrawText(image, "Click anywhere to begin", 400, 330, 2, Colour{200, 196, 230, 255});
    return Save(folder, "Background", image);
}

// 32 by 32 textures for the maps: a base colour with speckles and a pattern.
bool DrawTextures(const fs::path& folder) {
    struct Texture {
        const char* name;
        Colour base;
        int speckle;
        std::function<int(int, int)> pattern;  // brightness change per pixel
    };
    const Texture textures[] = {
        {"Grass", {62, 128, 54, 255}, 30, [](int, int) { return 0; }},
        {"Dirt", {120, 86, 52, 255}, 24, [](int, int) { return 0; }},
        {"Sand", {206, 186, 128, 255}, 16, [](int x, int y) { return (x + 2 * y) % 11 == 0 ? -14 : 0; }},
        {"Stone", {118, 118, 124, 255}, 20, [](int x, int y) { return (x % 16 == 0 || y % 16 == 0) ? -40 : 0; }},
        {"Water", {40, 84, 160, 255}, 10, [](int x, int y) { return static_cast<int>(14 * std::sin((x + y * 2) / 3.0)); }},
        {"Brick", {150, 66, 50, 255}, 14,
         [](int x, int y) { return (y % 8 == 7 || (x + (y / 8 % 2) * 8) % 16 == 15) ? -70 : 0; }},
        {"Wood", {132, 92, 50, 255}, 8, [](int x, int y) { return static_cast<int>(16 * std::sin(x / 2.0 + y / 11.0)); }},
        {"Snow", {230, 234, 242, 255}, 10, [](int, int) { return 0; }},
    };
    bool ok = true;
    uint32_t seed = 1;
    for (const Texture& t : textures) {
        Noise noise(seed++);
        Image image(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                          Shade(t.base, noise.Next(t.speckle * 2 + 1) - t.speckle + t.pattern(x, y)));
        ok &= Save(folder, t.name, image);
    }
    return ok;
}

// The demo's animated things: the three people of the first map, each seen
// from eight directions (codes 0 to 7: away from the viewer, then clockwise)
// in four steps each, "<Name>D<direction>F<step>", 32 by 48 with the feet at
// the bottom; and a torch whose flame flickers through four frames,
// "TorchF<frame>", 16 by 40. The people differ at a glance: Marzipel, whom
// the player steers, in a green tunic with a red cape and golden hair;
// Oswin as in his portrait, in a blue robe with a white beard and a purple
// pointed hat; the Warden in steel armour and helmet, with a red tabard and a
// spear.
void Dot(Image& image, int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
    image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
}

void Blob(Image& image, double cx, double cy, double rx, double ry, Colour c) {
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
        for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy < 1.0) Dot(image, x, y, c);
        }
}

void Bar(Image& image, int x0, int y0, int w, int h, Colour c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Dot(image, x, y, c);
}

// A dark rim around the drawn shape, so that a figure stands out from any
// floor it walks on.
void Outline(Image& image, Colour rim) {
    const Image shape = image;
    const auto solid = [&shape](int x, int y) {
        return x >= 0 && y >= 0 && x < static_cast<int>(shape.width) && y < static_cast<int>(shape.height) &&
               shape.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)).a != 0;
    };
    for (int y = 0; y < static_cast<int>(shape.height); ++y)
        for (int x = 0; x < static_cast<int>(shape.width); ++x)
            if (!solid(x, y) && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
                Dot(image, x, y, rim);
}

// How a figure stands in one frame.
struct Pose {
    int dx = 0, dy = 0;  // screen direction of the facing: x to the right, y toward the viewer
    int swing = 0;       // the stride, -3 to 3
    bool side = false;   // seen straight from the side
    bool away = false;   // the back is turned to the viewer
};

Pose PoseOf(int direction, int step) {
    static const int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static const int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
    static const int kSwing[4] = {0, 3, 0, -3};
    Pose pose;
    pose.dx = kDx[direction];
    pose.dy = kDy[direction];
    pose.swing = kSwing[step];
    pose.side = pose.dx != 0 && pose.dy == 0;
    pose.away = pose.dy < 0;
    return pose;
}

const Colour kInk{30, 24, 24, 255};
const Colour kRim{22, 18, 28, 255};
const Colour kSkin{236, 196, 150, 255};

// Legs swing in opposite senses: along the walk, shown as a sideways stride
// when seen from the side and as a lifted foot otherwise.
void Legs(Image& image, const Pose& pose, Colour leg, Colour boot) {
    for (int index = 0; index < 2; ++index) {
        const int sign = index == 0 ? 1 : -1;
        const int x = 12 + index * 5 + (pose.side ? sign * pose.swing : 0);
        const int lift = pose.side ? 0 : std::max(0, sign * pose.swing);
        Bar(image, x, 33, 4, 11 - lift, leg);
        Bar(image, x - (pose.dx < 0 ? 1 : 0), 44 - lift, 5, 3, boot);
    }
}

// An arm hanging from the shoulder at (x, top), its hand at the end.
void Arm(Image& image, int x, int top, int width, Colour sleeve, Colour hand) {
    Bar(image, x, top, width, 11, sleeve);
    Blob(image, x + width / 2.0, top + 12, 1.8, 1.8, hand);
}

// The face turned toward the facing, with eyes where the viewer sees them.
// Returns the face's centre across.
double Face(Image& image, const Pose& pose, double cy, Colour skin) {
    const double faceX = 16 + pose.dx * 2.5;
    Blob(image, faceX, cy + (pose.dy > 0 ? 1 : 0), pose.away ? 3.5 : 5.5, 6, skin);
    if (!pose.away) {
        const int eyeY = static_cast<int>(cy) - 1;
        if (pose.dx >= 0) Dot(image, static_cast<int>(faceX) + 2, eyeY, kInk);
        if (pose.dx <= 0) Dot(image, static_cast<int>(faceX) - 2, eyeY, kInk);
    }
    return faceX;
}

// Marzipel, the player's figure: golden hair, a green tunic with a belt, and
// a red cape that covers the back and trails behind when seen from the side.
const Colour kMarzipelTunic{58, 142, 74, 255};
const Colour kMarzipelCape{178, 40, 48, 255};
const Colour kMarzipelCapeFold{128, 26, 36, 255};
const Colour kMarzipelTrousers{74, 58, 44, 255};
const Colour kMarzipelBoots{54, 36, 26, 255};

// The cape where it shows beside or behind the legs.
void MarzipelCapeBehind(Image& image, const Pose& pose) {
    if (pose.side) {
        const int back = pose.dx > 0 ? 5 : 21;  // the cape flies out behind
        Bar(image, back, 22, 6, 14, kMarzipelCape);
        Bar(image, back + (pose.dx > 0 ? 0 : 5), 24, 1, 12, kMarzipelCapeFold);
    } else if (!pose.away) {
        Bar(image, 9, 21, 14, 16, kMarzipelCapeFold);  // its edges show beside the body
    }
}

// Everything above the legs: tunic, belt, arms, the cape over the back, the
// head.
void MarzipelTop(Image& image, const Pose& pose) {
    const Colour belt{104, 66, 34, 255}, buckle{236, 200, 80, 255}, hair{228, 172, 60, 255};
    Bar(image, 10, 20, 12, 14, kMarzipelTunic);
    Bar(image, 10, 29, 12, 2, belt);
    if (pose.dy > 0) Bar(image, 15, 29, 2, 2, buckle);
    Arm(image, 7, 21 - pose.swing / 2, 3, kMarzipelTunic, kSkin);
    Arm(image, 22, 21 + pose.swing / 2, 3, kMarzipelTunic, kSkin);
    if (pose.away) {
        Bar(image, 9, 20, 14, 17, kMarzipelCape);
        for (const int fold : {12, 16, 20}) Bar(image, fold, 24, 1, 13, kMarzipelCapeFold);
    }
    Blob(image, 16, 12, 7, 8, hair);
    if (!pose.away || pose.dx != 0) Face(image, pose, 13, kSkin);
    if (!pose.away) Blob(image, 16 - pose.dx * 2.0, 6.5, 6, 3, hair);  // the fringe
}

Image Marzipel(const Pose& pose) {
    Image image(32, 48);
    MarzipelCapeBehind(image, pose);
    Legs(image, pose, kMarzipelTrousers, kMarzipelBoots);
    MarzipelTop(image, pose);
    Outline(image, kRim);
    return image;
}

// A leg of the given width from one point to another, with a boot at its
// end.
void Limb(Image& image, double x0, double y0, double x1, double y1, Colour leg) {
    const int steps = static_cast<int>(std::ceil(std::hypot(x1 - x0, y1 - y0) * 2.0)) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        Blob(image, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 2.0, 2.0, leg);
    }
}

// The buck, Marzipel's kick: she turns side on, away from where the kick
// goes, leans forward onto her standing leg, draws the other leg up under
// her and strikes out behind her with it, straight, then stands again. Nine
// frames, as long as the player's buck lasts; the blow lands at the sixth
// (frame 5), when the player's buck strikes. Drawn facing left, kicking to
// the right; the other way is the mirror image.
struct KickPose {
    double lean;   // the upper body tipped forward, degrees
    double thigh;  // the kicking thigh, degrees back from straight down
    double knee;   // its shin folded forward from the thigh's line, degrees
};
constexpr KickPose kBuck[9] = {{0, 0, 0},    {10, 10, 20}, {18, 20, 60}, {24, 40, 100}, {26, 55, 110},
                               {30, 100, 0}, {28, 92, 0},  {20, 45, 30}, {6, 10, 0}};

Image Rotated(const Image& source, double degrees, double pivotX, double pivotY) {
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    Image image(source.width, source.height);
    for (int y = 0; y < static_cast<int>(source.height); ++y)
        for (int x = 0; x < static_cast<int>(source.width); ++x) {
            const double dx = x + 0.5 - pivotX, dy = y + 0.5 - pivotY;
            const int sx = static_cast<int>(std::floor(pivotX + dx * c - dy * s));
            const int sy = static_cast<int>(std::floor(pivotY + dx * s + dy * c));
            if (sx < 0 || sy < 0 || sx >= static_cast<int>(source.width) || sy >= static_cast<int>(source.height)) continue;
            image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), source.At(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy)));
        }
    return image;
}

Image MarzipelBuck(int frame) {
    const KickPose& kick = kBuck[frame];
    const Pose side = PoseOf(6, 0);  // facing left, seen from the side
    constexpr double kHipX = 16.5, kHipY = 33.0, kThigh = 7.0, kShin = 6.0;
    Image image(32, 48);
    // The standing leg, bent a little as she leans.
    const double bend = kick.lean / 10.0;
    Limb(image, kHipX - 2, kHipY, kHipX - 2 - bend, 42, kMarzipelTrousers);
    Bar(image, static_cast<int>(kHipX - 5 - bend), 43, 5, 3, kMarzipelBoots);
    // The kicking leg: hip to knee to heel.
    const double thigh = kick.thigh * 3.14159265358979323846 / 180.0;
    const double shin = (kick.thigh - kick.knee) * 3.14159265358979323846 / 180.0;
    const double kneeX = kHipX + 1 + kThigh * std::sin(thigh), kneeY = kHipY + kThigh * std::cos(thigh);
    const double heelX = kneeX + kShin * std::sin(shin), heelY = kneeY + kShin * std::cos(shin);
    Limb(image, kHipX + 1, kHipY, kneeX, kneeY, kMarzipelTrousers);
    Limb(image, kneeX, kneeY, heelX, heelY, kMarzipelTrousers);
    Blob(image, heelX + 0.5, heelY + 0.5, 2.5, 2.5, kMarzipelBoots);
    // The upper body, tipped forward about the hips.
    Image top(32, 48);
    MarzipelCapeBehind(top, side);
    MarzipelTop(top, side);
    const Image leaning = Rotated(top, kick.lean, kHipX, kHipY);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            if (leaning.At(x, y).a != 0) image.Set(x, y, leaning.At(x, y));
    Outline(image, kRim);
    return image;
}

Image Mirrored(const Image& source) {
    Image image(source.width, source.height);
    for (uint32_t y = 0; y < source.height; ++y)
        for (uint32_t x = 0; x < source.width; ++x) image.Set(source.width - 1 - x, y, source.At(x, y));
    return image;
}

// Oswin, as in his portrait: a long blue robe with wide sleeves, a white
// beard and a purple pointed hat with a golden band, its tip bent back.
Image Oswin(const Pose& pose) {
    const Colour robe{70, 90, 150, 255}, fold{50, 64, 112, 255}, beard{236, 236, 228, 255};
    const Colour hat{104, 60, 140, 255}, brim{82, 44, 112, 255}, band{230, 200, 90, 255}, shoes{60, 44, 40, 255};
    Image image(32, 48);
    // Only the feet show under the robe, one ahead of the other.
    const int stride = pose.side ? pose.dx * pose.swing : 0;
    Bar(image, 11 + stride, 44 - (pose.side ? 0 : std::max(0, pose.swing)), 5, 3, shoes);
    Bar(image, 17 - stride, 44 - (pose.side ? 0 : std::max(0, -pose.swing)), 5, 3, shoes);
    for (int y = 19; y < 45; ++y) {
        const int half = 6 + (y - 19) * 4 / 26;  // the robe widens toward the hem
        Bar(image, 16 - half, y, 2 * half, 1, robe);
    }
    for (const int x : {13, 19}) Bar(image, x, 30, 1, 14, fold);
    Arm(image, 6, 21 - pose.swing / 2, 4, robe, kSkin);
    Arm(image, 22, 21 + pose.swing / 2, 4, robe, kSkin);
    Blob(image, 16, 14, 7, 7, beard);  // white hair
    if (!pose.away || pose.dx != 0) {
        const double faceX = Face(image, pose, 15, kSkin);
        if (!pose.away) {
            // The beard hangs from the chin over the robe, to a point.
            Blob(image, faceX, 21, 5, 5, beard);
            for (int y = 25; y < 31; ++y) Bar(image, static_cast<int>(faceX) - (31 - y) / 2, y, 31 - y, 1, beard);
        }
    }
    Bar(image, 7, 8, 18, 2, brim);
    Bar(image, 10, 6, 12, 2, band);
    for (int y = 0; y < 6; ++y) {
        const int half = 1 + y;
        const int centre = 16 - pose.dx * (6 - y) / 2;  // the tip bends away from the facing
        Bar(image, centre - half, y, 2 * half, 1, hat);
    }
    Outline(image, kRim);
    return image;
}

// The Warden: a steel helmet with a red plume, a breastplate over a red
// tabard, shoulder plates, and a spear held upright at his side.
Image Warden(const Pose& pose) {
    const Colour steel{172, 178, 190, 255}, shine{220, 224, 234, 255}, shade{112, 118, 134, 255};
    const Colour mail{104, 108, 120, 255}, tabard{156, 34, 42, 255}, plume{200, 44, 44, 255};
    const Colour greaves{126, 130, 144, 255}, boots{38, 34, 40, 255}, glove{92, 62, 40, 255};
    const Colour shaft{122, 84, 46, 255};
    Image image(32, 48);
    Legs(image, pose, greaves, boots);
    Bar(image, 10, 20, 12, 14, steel);
    Bar(image, 10, 20, 2, 14, shine);
    Bar(image, 20, 20, 2, 14, shade);
    Bar(image, 14, 22, 4, 16, tabard);
    Bar(image, 10, 31, 12, 2, shade);
    Arm(image, 7, 21 - pose.swing / 2, 3, mail, glove);
    Arm(image, 22, 22, 3, mail, glove);  // the spear arm does not swing
    Blob(image, 9.5, 21.5, 3.2, 2.5, steel);
    Blob(image, 22.5, 21.5, 3.2, 2.5, steel);
    // The helmet covers the head; the face shows below its brim, between the
    // cheek guards, split by the nose guard.
    Blob(image, 16, 11, 7.5, 8, steel);
    Blob(image, 14, 6, 3, 2.5, shine);
    if (!pose.away || pose.dx != 0) {
        const double faceX = Face(image, pose, 14, kSkin);
        if (!pose.away) {
            Bar(image, static_cast<int>(faceX), 10, 1, 5, shade);
            if (pose.dx <= 0) Bar(image, static_cast<int>(faceX) + 4, 11, 2, 6, steel);
            if (pose.dx >= 0) Bar(image, static_cast<int>(faceX) - 5, 11, 2, 6, steel);
        }
    }
    Bar(image, 8, 9, 16, 2, shade);
    Blob(image, 16 - pose.dx * 1.5, 2.5, 2.5, 3, plume);
    // The spear in the right hand.
    Bar(image, 26, 6, 2, 41, shaft);
    for (int y = 0; y < 6; ++y) Bar(image, 27 - y / 2, y, 1 + (y / 2) * 2, 1, shine);
    Blob(image, 26.8, 33, 2, 2, glove);
    Outline(image, kRim);
    return image;
}

Image Torch(int frame) {
    Image image(16, 40);
    Bar(image, 7, 18, 3, 22, Colour{110, 72, 40, 255});
    Bar(image, 6, 16, 5, 3, Colour{70, 60, 56, 255});
    static const double kHeight[4] = {7.0, 8.5, 6.5, 8.0};
    static const double kLean[4] = {0.0, 0.8, -0.6, 0.4};
    Blob(image, 8.5 + kLean[frame], 15 - kHeight[frame], 4.5, kHeight[frame], Colour{236, 120, 30, 255});
    Blob(image, 8.5 + kLean[frame] / 2, 15 - kHeight[frame] * 0.6, 2.5, kHeight[frame] * 0.6,
         Colour{255, 220, 90, 255});
    return image;
}

bool DrawFigures(const fs::path& folder) {
    struct Person {
        const char* name;
        Image (*draw)(const Pose&);
    };
    bool ok = true;
    for (const Person& person : {Person{"Marzipel", Marzipel}, Person{"Oswin", Oswin}, Person{"Warden", Warden}})
        for (int d = 0; d < 8; ++d)
            for (int f = 0; f < 4; ++f)
                ok &= Save(folder, person.name + ("D" + std::to_string(d) + "F" + std::to_string(f)),
                           person.draw(PoseOf(d, f)));
    for (int f = 0; f < 4; ++f) ok &= Save(folder, "TorchF" + std::to_string(f), Torch(f));
    // Marzipel's buck, kicking to the right (0) and to the left (1).
    for (int f = 0; f < 9; ++f) {
        const Image kick = MarzipelBuck(f);
        ok &= Save(folder, "MarzipelBuckD0F" + std::to_string(f), kick);
        ok &= Save(folder, "MarzipelBuckD1F" + std::to_string(f), Mirrored(kick));
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sif_demo_art OUTPUT_FOLDER LABEL_FONT\n");
        return 2;
    }
    if (!sif::StartImageIo() || !al_init_font_addon() || !al_init_ttf_addon()) {
        std::fprintf(stderr, "sif_demo_art: Allegro could not start\n");
        return 1;
    }
    // The game's system font, at the size the game loads it.
    ALLEGRO_FONT* labelFont = al_load_ttf_font(argv[2], 16, 0);
    if (labelFont == nullptr) {
        std::fprintf(stderr, "sif_demo_art: could not load the font %s\n", argv[2]);
        return 1;
    }
    const fs::path out = argv[1];
    bool ok = true;
    for (const char* folder : {"GUI", "Misc", "TitleScreen", "StandardTextures", "Dialogue"}) {
        std::error_code error;
        fs::create_directories(out / folder, error);
    }
    ok &= DrawGui(out / "GUI", labelFont);
    ok &= DrawScrollBarArt(out / "GUI");
    ok &= DrawItemArt(out / "GUI");
    ok &= DrawShadows(out / "Misc");
    ok &= DrawScenery(out / "Misc");
    ok &= DrawTitle(out / "TitleScreen");
    ok &= DrawTextures(out / "StandardTextures");
    ok &= DrawCaveTextures(out / "StandardTextures");
    ok &= DrawFigures(out / "Misc");
    ok &= DrawObjectArt(out / "Misc");
    ok &= DrawCellarArt(out / "Misc");
    ok &= DrawDialogue(out / "Dialogue");
    ok &= DrawCombatArt(out / "Combat");
    ok &= DrawEnemyArt(out / "Enemies", out / "Combat");
    ok &= DrawBattleArt(out / "Backgrounds", out / "Combat");
    al_destroy_font(labelFont);
    return ok ? 0 : 1;
}
