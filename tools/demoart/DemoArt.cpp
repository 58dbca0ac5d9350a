// sif_demo_art: draws the demo game's images and writes them as PNG files,
// one folder per archive (GUI, Misc, TitleScreen, StandardTextures), for
// sif_pack to pack at build time. Everything is drawn from code, so the
// repository holds no binary art and every build draws the same pixels.
//
//   sif_demo_art OUTPUT_FOLDER

#include "sifpack/PngIo.h"
#include "sifwriter/SifWriter.h"

#include <allegro5/allegro_font.h>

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

// A small fixed generator so that the art is the same on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    int Next(int range) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(range));
    }

private:
    uint32_t state_;
};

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

bool Save(const fs::path& folder, const std::string& name, const Image& image) {
    const fs::path path = folder / (name + ".png");
    if (sif::SavePng(path.string(), image)) return true;
    std::fprintf(stderr, "sif_demo_art: cannot write %s\n", path.c_str());
    return false;
}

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

// A bevelled button face in one of three states (0 normal, 1 hover, 2 pressed).
Image Button(int w, int h, int state, const std::string& label) {
    const Colour face = state == 0 ? Colour{46, 58, 110, 255} : state == 1 ? Colour{66, 84, 150, 255}
                                                                             : Colour{30, 38, 78, 255};
    Image image(static_cast<uint32_t>(w), static_cast<uint32_t>(h), face);
    const Colour light = Shade(face, state == 2 ? -20 : 50);
    const Colour dark = Shade(face, state == 2 ? 50 : -25);
    FillRect(image, 0, 0, w, 1, light);
    FillRect(image, 0, 0, 1, h, light);
    FillRect(image, 0, h - 1, w, 1, dark);
    FillRect(image, w - 1, 0, 1, h, dark);
    if (!label.empty()) DrawText(image, label, w / 2 + (state == 2 ? 1 : 0), h / 2 - 4, 1, Colour{235, 232, 200, 255});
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

bool DrawGui(const fs::path& folder) {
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
        ok &= Save(folder, "ButtonOptn" + s, Button(69, 29, state, "Options"));
        ok &= Save(folder, "ButtonExit" + s, Button(69, 29, state, "Close"));
        ok &= Save(folder, "ButtonArroSB" + s, Arrow(8, state, 'U'));
        ok &= Save(folder, "ButtonArroSBF" + s, Arrow(8, state, 'L'));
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
        ok &= Save(folder, std::string("Button") + suffix[state], Button(128, 29, state, ""));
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sif_demo_art OUTPUT_FOLDER\n");
        return 2;
    }
    if (!sif::StartImageIo() || !al_init_font_addon()) {
        std::fprintf(stderr, "sif_demo_art: Allegro could not start\n");
        return 1;
    }
    const fs::path out = argv[1];
    bool ok = true;
    for (const char* folder : {"GUI", "Misc", "TitleScreen", "StandardTextures"}) {
        std::error_code error;
        fs::create_directories(out / folder, error);
    }
    ok &= DrawGui(out / "GUI");
    ok &= DrawShadows(out / "Misc");
    ok &= DrawTitle(out / "TitleScreen");
    ok &= DrawTextures(out / "StandardTextures");
    return ok ? 0 : 1;
}
