/*
 * Draws the combat archive's party portraits and class badges as images, then saves them into one
 * folder. Shapes are layered with Fill, which draws an ellipse lit from the upper left, and with
 * Rect; each later layer simply overwrites the pixels beneath it, so the order of calls decides
 * what shows. Text is drawn by converting the whole Image into an Allegro bitmap, drawing on it
 * and converting it back, so Allegro and its font addon must already be started. DrawCombatArt
 * makes the folder and saves the four portraits and then the three badges.
 */
#include "CombatArt.h"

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

// Rounds and then clamps, so 260.4 gives 255 and -3 gives 0.
uint8_t Channel(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Moves each channel toward 255 by the given fraction: 100 lightened by 0.5 gives 177.5, which
// rounds to 178. Alpha is kept.
Colour Lighter(Colour c, double amount) {
    return Colour{Channel(c.r + (255 - c.r) * amount), Channel(c.g + (255 - c.g) * amount),
                  Channel(c.b + (255 - c.b) * amount), c.a};
}

// Scales each channel toward 0: 200 darkened by 0.55 gives 90. Alpha is kept.
Colour Darker(Colour c, double amount) {
    return Colour{Channel(c.r * (1 - amount)), Channel(c.g * (1 - amount)), Channel(c.b * (1 - amount)), c.a};
}

void Put(Image& image, int x, int y, Colour c) {
    // Points off the image are dropped, so shapes may run past its edges; the shoulders' ellipse,
    // for one, reaches well below row 136.
    if (x < 0 || y < 0 || x >= static_cast<int>(image.width) || y >= static_cast<int>(image.height)) return;
    image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), c);
}

// A filled ellipse lit from the upper left: lighter there, darker towards the
// lower right, with a dark rim. Rows outside [top, bottom) are left alone,
// so a shape can be cut off straight (a fringe, a hood's edge).
struct Shape {
    // Centre and radii in pixels; the default top and bottom lie far outside any image, so they
    // cut nothing off.
    double cx, cy, rx, ry;
    Colour colour;
    int top = -1000;
    int bottom = 1000;
    bool rim = true;
};

void Fill(Image& image, const Shape& s) {
    // Scans two pixels of margin around the ellipse, narrowed by top and bottom; y1 is exclusive,
    // like bottom.
    const int y0 = std::max(s.top, static_cast<int>(s.cy - s.ry - 2));
    const int y1 = std::min(s.bottom, static_cast<int>(s.cy + s.ry + 2));
    for (int y = y0; y < y1; ++y) {
        for (int x = static_cast<int>(s.cx - s.rx - 2); x <= static_cast<int>(s.cx + s.rx + 2); ++x) {
            // Tests pixel centres: d is the squared distance scaled by the radii, and the pixel is
            // inside when d < 1.
            const double dx = (x + 0.5 - s.cx) / s.rx, dy = (y + 0.5 - s.cy) / s.ry;
            const double d = dx * dx + dy * dy;
            if (d >= 1.0) continue;
            // For example, dx = dy = -0.6 gives light 0.6, so the colour is lightened by 0.132.
            const double light = -0.45 * dx - 0.55 * dy;  // -1 .. 1
            Colour c = light > 0 ? Lighter(s.colour, 0.22 * light) : Darker(s.colour, -0.25 * light);
            // d > 0.86 is the outer band beyond about 0.93 of the radius; it ignores the lighting
            // and uses a fixed 55% darkening.
            if (s.rim && d > 0.86) c = Darker(s.colour, 0.55);  // the rim
            Put(image, x, y, c);
        }
    }
}

void Rect(Image& image, int x0, int y0, int w, int h, Colour c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Put(image, x, y, c);
}

// Text in Allegro's built-in 8 by 8 font at its own size.
void Text(Image& image, const std::string& text, int x, int y, Colour colour) {
    // Each call creates and frees its own font and bitmap; if either cannot be made, image is left
    // unchanged. x and y give the text's top left corner, 8 pixels per character.
    ALLEGRO_FONT* font = al_create_builtin_font();
    ALLEGRO_BITMAP* canvas = sif::ToBitmap(image);
    if (font != nullptr && canvas != nullptr) {
        al_set_target_bitmap(canvas);
        al_draw_text(font, al_map_rgba(colour.r, colour.g, colour.b, colour.a), static_cast<float>(x),
                     static_cast<float>(y), 0, text.c_str());
        image = sif::FromBitmap(canvas);
    }
    if (canvas != nullptr) al_destroy_bitmap(canvas);
    if (font != nullptr) al_destroy_font(font);
}

// ---- portraits ----

enum class Hair { Bob, Spiky, Long, Hood };

struct Look {
    const char* name;
    Colour backdrop;  // the frame's colour, the class's own
    Colour skin;
    Colour hair;
    Hair style;
    Colour clothes;
    Colour accent;  // a cape's collar, a scarf, a circlet, a gem
    Colour eyes;
};

constexpr int kPortraitWidth = 200;
constexpr int kPortraitHeight = 136;

void Backdrop(Image& image, Colour base) {
    for (int y = 0; y < kPortraitHeight; ++y) {
        // Each row lightens the base by 35% and then darkens it from 0 at the top to about 0.546
        // at row 135.
        const Colour row = Darker(Lighter(base, 0.35), 0.55 * y / kPortraitHeight);
        Rect(image, 0, y, kPortraitWidth, 1, row);
    }
    // A soft halo behind the head.
    for (int y = 0; y < kPortraitHeight; ++y)
        for (int x = 0; x < kPortraitWidth; ++x) {
            // The halo is centred at (100, 56) with radii 80 and 60, and lightens the gradient
            // already drawn by 25% at its centre, fading to nothing at its edge.
            const double d = std::hypot((x - 100.0) / 80.0, (y - 56.0) / 60.0);
            if (d < 1.0) Put(image, x, y, Lighter(image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)),
                                                 0.25 * (1.0 - d)));
        }
}

void Frame(Image& image, Colour base) {
    // A dark border three pixels wide, with a one-pixel shine just inside its top and left, gives
    // a raised edge.
    const Colour rim = Darker(base, 0.6), shine = Lighter(base, 0.6);
    Rect(image, 0, 0, kPortraitWidth, 3, rim);
    Rect(image, 0, kPortraitHeight - 3, kPortraitWidth, 3, rim);
    Rect(image, 0, 0, 3, kPortraitHeight, rim);
    Rect(image, kPortraitWidth - 3, 0, 3, kPortraitHeight, rim);
    Rect(image, 3, 3, kPortraitWidth - 6, 1, shine);
    Rect(image, 3, 3, 1, kPortraitHeight - 6, shine);
}

void Face(Image& image, const Look& look) {
    // The neck is drawn first so that the head's ellipse, which reaches row 89, covers its top.
    Rect(image, 90, 80, 20, 18, Darker(look.skin, 0.12));  // the neck
    Fill(image, {100, 58, 27, 31, look.skin});
    const Colour ink{40, 28, 30, 255};
    for (const int eye : {89, 111}) {
        Fill(image, {static_cast<double>(eye), 60, 4.5, 3.6, Colour{250, 250, 250, 255}});
        // The iris sits half a pixel lower than the white, and a white highlight pixel goes above
        // and to the left of it.
        Fill(image, {static_cast<double>(eye), 60.5, 2.4, 3.0, look.eyes});
        Put(image, eye - 1, 59, Colour{255, 255, 255, 255});
        Rect(image, eye - 5, 53, 10, 1, Darker(look.hair, 0.2));  // brows
    }
    Rect(image, 99, 66, 2, 5, Darker(look.skin, 0.18));  // the nose's shade
    for (int x = 94; x <= 106; ++x) {
        const int lift = (x - 100) * (x - 100) / 16;
        Put(image, x, 75 - lift / 3, ink);
    }
    // Cheeks.
    for (const int cheek : {84, 116}) Fill(image, {static_cast<double>(cheek), 70, 4, 2.2, Lighter(Colour{230, 130, 130, 255}, 0.2)});
}

void Shoulders(Image& image, const Look& look) {
    // Centred below the picture's bottom edge at row 152, so only the ellipse's upper part shows.
    Fill(image, {100, 152, 88, 50, look.clothes});
    // A collar in the accent colour.
    Fill(image, {100, 100, 24, 9, look.accent, 96, 112});
}

// Drawn before the shoulders and the face so that both cover it; Spiky has nothing behind, and
// Hood draws in the clothes' colour.
void HairBehind(Image& image, const Look& look) {
    switch (look.style) {
        case Hair::Long: Fill(image, {100, 78, 42, 58, look.hair}); break;
        case Hair::Bob: Fill(image, {100, 62, 38, 38, look.hair}); break;
        case Hair::Hood: Fill(image, {100, 64, 46, 50, look.clothes}); break;
        case Hair::Spiky: break;
    }
}

void HairInFront(Image& image, const Look& look) {
    switch (look.style) {
        case Hair::Bob:
            // A fringe cut straight above the brows.
            Fill(image, {100, 40, 31, 20, look.hair, 0, 52, false});
            break;
        case Hair::Spiky:
            // Tufts pointing up and outwards over a rounded crown.
            for (int i = 0; i < 6; ++i) {
                // Six tufts 10 pixels apart starting at x = 75; their tips lean out by (i - 2.5) *
                // 3, so the first tip is 7.5 to the left of its base and the last 7.5 to the
                // right. Alternate tips start at rows 20 and 26.
                const double baseX = 75 + i * 10;
                const double tipX = baseX + (i - 2.5) * 3;
                const int tipY = 20 + (i % 2) * 6;
                for (int y = tipY; y < 44; ++y) {
                    const double t = static_cast<double>(y - tipY) / (44 - tipY);
                    // The half-width grows from 0 at the tip to 6 just above row 44, and the tip's
                    // first three rows are lightened.
                    const int half = static_cast<int>(7 * t);
                    const int cx = static_cast<int>(tipX + (baseX - tipX) * t);
                    Rect(image, cx - half, y, 2 * half + 1, 1, y < tipY + 3 ? Lighter(look.hair, 0.25) : look.hair);
                }
            }
            // The crown is cut straight at row 50 and has no rim, so it blends into the tufts.
            Fill(image, {100, 40, 30, 15, look.hair, 0, 50, false});
            break;
        case Hair::Long:
            Fill(image, {100, 38, 31, 19, look.hair, 0, 50, false});
            // Two side locks at x = 74 and x = 126, limited to rows 40..95.
            for (const int side : {74, 126}) Fill(image, {static_cast<double>(side), 66, 6, 30, look.hair, 40, 96, false});
            // A thin circlet.
            Rect(image, 74, 36, 52, 2, look.accent);
            Fill(image, {100, 37, 3.5, 3.5, Lighter(look.accent, 0.3)});
            break;
        case Hair::Hood:
            Fill(image, {100, 44, 28, 14, look.hair, 0, 50, false});  // a silver fringe
            // The hood's top is cut at row 36, leaving the fringe below it showing.
            Fill(image, {100, 34, 40, 20, look.clothes, 0, 36});
            Fill(image, {100, 96, 6, 6, look.accent});  // the clasp's gem
            break;
    }
}

// Layers are drawn from back to front; moving a call changes which parts cover which.
Image Portrait(const Look& look) {
    Image image(kPortraitWidth, kPortraitHeight);
    Backdrop(image, look.backdrop);
    HairBehind(image, look);
    Shoulders(image, look);
    Face(image, look);
    HairInFront(image, look);
    Frame(image, look.backdrop);
    // The name on a plate at the lower left.
    const int plateWidth = static_cast<int>(std::string(look.name).size()) * 8 + 10;
    Rect(image, 6, kPortraitHeight - 18, plateWidth, 12, Darker(look.backdrop, 0.55));
    Text(image, look.name, 11, kPortraitHeight - 16, Colour{250, 240, 220, 255});
    return image;
}

// Fields in order: name, backdrop, skin, hair, style, clothes, accent, eyes. The name becomes both
// the file name after "Portrait" and the text on the plate.
const Look kLooks[] = {
    // As her figure in the world: golden hair, a green tunic, a red cape.
    {"Marzipel", {228, 172, 197, 255}, {240, 204, 176, 255}, {228, 172, 60, 255}, Hair::Bob,
     {58, 142, 74, 255}, {178, 40, 48, 255}, {70, 120, 60, 255}},
    {"Kestivan", {168, 124, 183, 255}, {222, 186, 150, 255}, {48, 54, 84, 255}, Hair::Spiky,
     {70, 108, 160, 255}, {220, 200, 120, 255}, {60, 80, 140, 255}},
    {"Wenmira", {168, 124, 183, 255}, {246, 218, 196, 255}, {238, 214, 140, 255}, Hair::Long,
     {226, 218, 196, 255}, {230, 190, 90, 255}, {80, 130, 170, 255}},
    {"Ismeth", {154, 113, 169, 255}, {214, 176, 140, 255}, {214, 214, 226, 255}, Hair::Hood,
     {86, 58, 128, 255}, {120, 220, 210, 255}, {120, 60, 140, 255}},
};

// ---- class labels ----

struct Label {
    const char* name;
    const char* text;
    Colour colour;
};

// name is the file name and text is what the badge shows.
const Label kLabels[] = {
    {"LabelEarthTrobin", "Earth", {120, 92, 56, 255}},
    {"LabelPegasus", "Pegasus", {84, 128, 186, 255}},
    {"LabelUnicorn", "Unicorn", {150, 96, 170, 255}},
};

// A rounded badge with an emblem and the kind's name, 76 by 11.
Image LabelImage(const Label& label) {
    constexpr int kWidth = 76, kHeight = 11;
    Image image(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Only the four corner pixels are left unset, which rounds the badge off; the upper
            // five rows (kHeight / 2) are lightened.
            const bool corner = (x == 0 || x == kWidth - 1) && (y == 0 || y == kHeight - 1);
            if (!corner) Put(image, x, y, y < kHeight / 2 ? Lighter(label.colour, 0.15) : label.colour);
        }
    // An emblem disc of radius 4 centred at (6, 5.5), covering columns 2..9 and rows 1..9.
    Fill(image, {6, 5.5, 4, 4, Lighter(label.colour, 0.6)});
    // Text starts at x = 13: "Pegasus", at 56 pixels, ends at column 68, inside the 76-pixel
    // width.
    Text(image, label.text, 13, 2, Colour{255, 255, 255, 255});
    return image;
}

using demoart::Save;

}  // namespace

bool DrawCombatArt(const fs::path& folder) {
    std::error_code error;
    // The error_code overload reports failure into error instead of throwing, and it succeeds when
    // the folder already exists.
    fs::create_directories(folder, error);
    bool ok = true;
    // ok &= goes on saving the remaining pictures after a failed write.
    for (const Look& look : kLooks) ok &= Save(folder, std::string("Portrait") + look.name, Portrait(look));
    for (const Label& label : kLabels) ok &= Save(folder, label.name, LabelImage(label));
    return ok;
}
