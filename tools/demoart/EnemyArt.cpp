/*
 * Draws the demo's enemy frames and the party's battle frames with the Allegro primitives, then
 * saves each frame as a numbered picture. DrawEnemyArt saves the Allegro state and calls one
 * routine per creature or fighter. Each routine builds pose structs and passes them to a frame
 * function. That function opens a Sketch, which becomes the drawing target, draws shapes back to
 * front, and hands the sketch to Finish, which lightens hit frames and adds the dark rim. Every
 * drawing call goes to whichever bitmap is the current target, so shapes must be drawn after their
 * Sketch is made and before another Sketch is made.
 */
#include "EnemyArt.h"

#include "demoart/ArtFiles.h"
#include "sifpack/PngIo.h"

#include <allegro5/allegro_primitives.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using sif::Colour;
using sif::Image;

namespace {

constexpr float kPi = 3.14159265f;

// ---- drawing on a memory bitmap ----

// A memory bitmap that is the target while it lives. Shapes are copied onto
// it as they are (no blending): every colour here is opaque, and a later
// shape simply covers an earlier one.
class Sketch {
public:
    // Memory bitmaps are requested through Allegro's global new-bitmap flags, which DrawEnemyArt
    // saves and restores. If creation fails, bitmap_ stays null and the current target is left as
    // it was. Take then returns an empty Image.
    Sketch(int width, int height) {
        al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
        bitmap_ = al_create_bitmap(width, height);
        if (bitmap_ == nullptr) return;
        al_set_target_bitmap(bitmap_);
        al_clear_to_color(al_map_rgba(0, 0, 0, 0));
        // ADD with ONE and ZERO makes each result pixel equal the source pixel, alpha included, so
        // a shape replaces what lies under it.
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    }
    ~Sketch() {
        if (bitmap_ != nullptr) al_destroy_bitmap(bitmap_);
    }
    Sketch(const Sketch&) = delete;
    Sketch& operator=(const Sketch&) = delete;

    ALLEGRO_BITMAP* Bitmap() const { return bitmap_; }
    void MakeTarget() const {
        al_set_target_bitmap(bitmap_);
        al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    }
    Image Take() const { return bitmap_ != nullptr ? sif::FromBitmap(bitmap_) : Image(); }

private:
    ALLEGRO_BITMAP* bitmap_ = nullptr;
};

// Colour channels are bytes, and al_map_rgba takes them directly.
ALLEGRO_COLOR Al(Colour c) { return al_map_rgba(c.r, c.g, c.b, c.a); }

// Rounds, then clamps into 0..255. For example, 300.4 gives 255 and -3 gives 0.
uint8_t Channel(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Moves each colour channel linearly toward the target and keeps alpha unchanged. For example,
// Light(kSteel, 0.55) on red is 116 + 139 * 0.55 = 192.45, which rounds to 192.
Colour Toward(Colour c, Colour target, float amount) {
    return Colour{Channel(c.r + (target.r - c.r) * amount), Channel(c.g + (target.g - c.g) * amount),
                  Channel(c.b + (target.b - c.b) * amount), c.a};
}
Colour Light(Colour c, float amount) { return Toward(c, Colour{255, 255, 255, 255}, amount); }
Colour Dark(Colour c, float amount) { return Toward(c, Colour{0, 0, 0, 255}, amount); }

// Radii are kept at least 0.5, so scaled-down details such as highlights on tiny shards still draw
// something.
void Ellipse(float cx, float cy, float rx, float ry, Colour c) {
    al_draw_filled_ellipse(cx, cy, std::max(rx, 0.5f), std::max(ry, 0.5f), Al(c));
}

// A round body lit from the upper left: its shadowed rim, the body, and a
// highlight.
void Shaded(float cx, float cy, float rx, float ry, Colour base) {
    // The rim is drawn first, and the body, shifted up-left, covers it, leaving dark mostly at the
    // lower right. For rx 20 and ry 14 the body sits 1.6 left and 1.4 up, with radii 17.6 and
    // 12.04.
    Ellipse(cx, cy, rx, ry, Dark(base, 0.35f));
    Ellipse(cx - rx * 0.08f, cy - ry * 0.1f, rx * 0.88f, ry * 0.86f, base);
    Ellipse(cx - rx * 0.35f, cy - ry * 0.4f, rx * 0.3f, ry * 0.22f, Light(base, 0.55f));
}

void Line(float x1, float y1, float x2, float y2, float thickness, Colour c) {
    al_draw_line(x1, y1, x2, y2, Al(c), thickness);
    // Round ends, so joints of limbs close up.
    al_draw_filled_circle(x1, y1, thickness / 2, Al(c));
    al_draw_filled_circle(x2, y2, thickness / 2, Al(c));
}

// A filled triangle, whichever way round its corners are given.
void Triangle(const std::vector<float>& p, Colour c) {
    // p must hold at least six floats: x1, y1, x2, y2, x3, y3.
    al_draw_filled_triangle(p[0], p[1], p[2], p[3], p[4], p[5], Al(c));
}

// (x, y) is the top-left corner, and w and h give the size.
void Box(float x, float y, float w, float h, float radius, Colour c) {
    al_draw_filled_rounded_rectangle(x, y, x + w, y + h, radius, radius, Al(c));
}

// ---- finishing ----

// A dark rim around the figure, so it stands out on any ground.
void Outline(Image& image, Colour rim) {
    // Reads from a copy, so rim pixels set during this pass are never seen as solid. Otherwise the
    // rim would keep growing across the transparent area. Only transparent pixels with a solid
    // 4-neighbour change, so the rim is one pixel wide and the figure keeps its size. Pixels
    // outside the picture count as transparent.
    const Image shape = image;
    auto solid = [&shape](int x, int y) {
        return x >= 0 && y >= 0 && x < static_cast<int>(shape.width) && y < static_cast<int>(shape.height) &&
               shape.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)).a != 0;
    };
    for (int y = 0; y < static_cast<int>(shape.height); ++y) {
        for (int x = 0; x < static_cast<int>(shape.width); ++x) {
            if (!solid(x, y) && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))) {
                image.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y), rim);
            }
        }
    }
}

// The white flash of a figure that was just hit.
void Flash(Image& image) {
    // Any pixel with nonzero alpha is lightened 60% toward white. For example, a red of 116
    // becomes 116 + 139 * 0.6 = 199.
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const Colour c = image.At(x, y);
            if (c.a != 0) image.Set(x, y, Light(c, 0.6f));
        }
    }
}

const Colour kRim{24, 20, 32, 255};

// The flash comes before the outline, so the rim stays dark on hit frames.
Image Finish(const Sketch& sketch, bool flash) {
    Image image = sketch.Take();
    if (flash) Flash(image);
    Outline(image, kRim);
    return image;
}

// A figure drawn upright, then laid down on its back (turned a quarter to
// the left around its feet, its head toward the left edge), for the
// knocked-out frames.
template <class Draw>
Image LaidDown(int width, int height, float groundY, float rise, Draw draw) {
    // Constructing `upright` makes it the target, so draw() must only draw, not open a Sketch of
    // its own.
    Sketch upright(width, height);
    draw();
    // From here `lying` is the target and receives the turned copy.
    Sketch lying(width, height);
    // The pivot (width / 2, groundY) in the upright picture lands at (width - 10, groundY - rise).
    // An angle of -pi/2 turns it a quarter counter-clockwise on screen, since y points down. For
    // the Gloomcap, (32, 60) lands at (54, 38).
    al_draw_rotated_bitmap(upright.Bitmap(), width / 2.0f, groundY, static_cast<float>(width - 10), groundY - rise,
                           -kPi / 2, 0);
    return Finish(lying, false);
}

using demoart::Save;

// ---- the Metaform: a blob of living quicksilver with one cyan eye ----

struct BlobPose {
    // Field order matters: DrawMetaform fills poses as {cx, rx, ry, lift, spike, flash}. lift
    // raises the blob off the ground.
    float cx = 28, rx = 20, ry = 14, lift = 0;
    float spike = 0;  // how far its lance of metal reaches out
    bool flash = false;
};

// The body's lowest point. Metaform sets cy = 60 - ry - lift, so with ry 14 and lift 0 the centre
// is at 46 and the bottom touches 60.
constexpr float kBlobGround = 60;
const Colour kSteel{116, 136, 176, 255};
const Colour kEye{96, 236, 226, 255};
const Colour kPupil{18, 36, 58, 255};

void BlobBody(float cx, float cy, float rx, float ry, float spike) {
    // The lance comes before the body, so the body covers its root. A dark full triangle is drawn
    // first, then a lighter upper half and a glint line. For the third attack frame (cx 29, rx 20,
    // spike 9) the tip is at x 58.
    if (spike > 0) {
        // A lance of metal thrust out of its side.
        const Colour lance = Light(kSteel, 0.15f);
        Triangle({cx + rx * 0.6f, cy - 6, cx + rx + spike, cy, cx + rx * 0.6f, cy + 6}, Dark(lance, 0.2f));
        Triangle({cx + rx * 0.6f, cy - 6, cx + rx + spike, cy, cx + rx * 0.6f, cy}, lance);
        Line(cx + rx * 0.7f, cy - 3, cx + rx + spike - 4, cy - 0.5f, 1, Light(lance, 0.6f));
    }
    Shaded(cx, cy, rx, ry, kSteel);
    // A ripple running over its top and two drips at its foot.
    Ellipse(cx - 3, cy - ry * 0.55f, rx * 0.45f, ry * 0.25f, Light(kSteel, 0.25f));
    Ellipse(cx - rx * 0.6f, cy + ry * 0.75f, 3, 2, Dark(kSteel, 0.15f));
    Ellipse(cx + rx * 0.5f, cy + ry * 0.8f, 2.5f, 1.8f, Dark(kSteel, 0.15f));
}

void BlobEye(float x, float y, float size) {
    // A darker ring one pixel wider than the iris. The pupil sits right of centre, the way the
    // blob faces.
    Ellipse(x, y, size + 1, size, Dark(kEye, 0.5f));
    Ellipse(x, y, size, size - 0.8f, kEye);
    Ellipse(x + size * 0.35f, y, size * 0.4f, size * 0.5f, kPupil);
}

Image Metaform(const BlobPose& pose) {
    Sketch sketch(64, 64);
    const float cy = kBlobGround - pose.ry - pose.lift;
    BlobBody(pose.cx, cy, pose.rx, pose.ry, pose.spike);
    // The eye is 40% of rx right of centre and a little above it, so it follows the blob as it
    // squashes.
    BlobEye(pose.cx + pose.rx * 0.4f, cy - pose.ry * 0.2f, 4.5f);
    return Finish(sketch, pose.flash);
}

Image MetaformMelted() {
    // A flat puddle only 5 high, centred at 57, with two splashes and a shut eye.
    Sketch sketch(64, 64);
    Shaded(32, 57, 25, 5, kSteel);
    Ellipse(12, 58, 3, 1.5f, kSteel);
    Ellipse(54, 56, 2.5f, 1.5f, kSteel);
    Line(36, 56, 42, 56, 1, kPupil);  // the eye, shut
    return Finish(sketch, false);
}

// The Metaform in the world: the same blob, small, hopping along.
Image MetaformWorld(int frame) {
    // frame must be 0..3. Frame 2 is the tall, lifted hop.
    static const float kRx[4] = {11, 12, 9, 13};
    static const float kRy[4] = {8, 6, 10, 6};
    static const float kLift[4] = {0, 0, 5, 0};
    Sketch sketch(32, 48);
    // The bottom rests at 46 in the 48-high picture. In frame 2 the centre is 46 - 10 - 5 = 31.
    const float cy = 46 - kRy[frame] - kLift[frame];
    BlobBody(16, cy, kRx[frame], kRy[frame], 0);
    BlobEye(16, cy - kRy[frame] * 0.2f, 3);
    return Finish(sketch, false);
}

// ---- the Metalite: a hovering shard of crystal with a spark about it ----

struct CrystalPose {
    // tilt and spark are in degrees, and Metalite converts them. scale multiplies the shard's half
    // sizes of 8 by 15.
    float cx = 24, cy = 22, tilt = 0, scale = 1, spark = 0;
    bool flash = false;
};

const Colour kCrystal{176, 160, 226, 255};
const Colour kSpark{255, 244, 170, 255};

// Builds a rhombus from two triangles split down its long axis, turned by tilt radians about (cx,
// cy). The left face is light and the right is dark, and a gleam triangle sits on the light face.
void Shard(float cx, float cy, float halfWidth, float halfHeight, float tilt) {
    const float c = std::cos(tilt), s = std::sin(tilt);
    // Turns the local point (x, y) by tilt and appends its x, then its y.
    auto at = [&](float x, float y, std::vector<float>& out) {
        out.push_back(cx + x * c - y * s);
        out.push_back(cy + x * s + y * c);
    };
    std::vector<float> left, right;
    // The comma operator runs the calls left to right, so each vector gets its three corners in
    // order.
    at(0, -halfHeight, left), at(-halfWidth, 0, left), at(0, halfHeight, left);
    at(0, -halfHeight, right), at(halfWidth, 0, right), at(0, halfHeight, right);
    Triangle(left, Light(kCrystal, 0.3f));
    Triangle(right, Dark(kCrystal, 0.2f));
    std::vector<float> gleam;
    at(-1, -halfHeight * 0.7f, gleam), at(-halfWidth * 0.5f, 0, gleam), at(-1, halfHeight * 0.2f, gleam);
    Triangle(gleam, Light(kCrystal, 0.75f));
}

Image Metalite(const CrystalPose& pose) {
    Sketch sketch(48, 48);
    Ellipse(24, 44, 8, 2, Colour{70, 64, 90, 255});  // its shadow on the ground
    // Degrees to radians. Shard takes radians directly, as MetaliteShattered passes them.
    Shard(pose.cx, pose.cy, 8 * pose.scale, 15 * pose.scale, pose.tilt * kPi / 180);
    const float angle = pose.spark * kPi / 180;
    // The spark circles an ellipse with radii 15 by 6 about the shard. At 90 degrees it is 6 below
    // the centre, since y points down.
    Ellipse(pose.cx + 15 * std::cos(angle), pose.cy + 6 * std::sin(angle), 2, 2, kSpark);
    return Finish(sketch, pose.flash);
}

Image MetaliteShattered() {
    Sketch sketch(48, 48);
    // Three small shards lying at the ground line, each with its own tilt in radians.
    Shard(16, 42, 3, 5, 1.2f);
    Shard(26, 43, 4, 4, -0.6f);
    Shard(34, 42, 2.5f, 5, 0.4f);
    return Finish(sketch, false);
}

// ---- the Gloomcap: a walking toadstool that butts with its cap ----

struct CapPose {
    // bob lowers the top of the stalk and everything on it, capShift moves only the cap sideways,
    // and spores adds a cloud ahead of it.
    float bob = 0, capShift = 0;
    bool spores = false;
    bool flash = false;
};

const Colour kCap{124, 62, 156, 255};
const Colour kStalk{234, 220, 194, 255};

void Toadstool(const CapPose& pose) {
    // The stalk runs from top down to 58. For example, bob 2 gives top 36 and a stalk 22 high.
    const float top = 34 + pose.bob;
    Ellipse(26, 59, 5, 3, Dark(kStalk, 0.35f));  // feet
    Ellipse(38, 59, 5, 3, Dark(kStalk, 0.35f));
    Box(24, top, 16, 58 - top, 5, kStalk);
    Ellipse(29, top + 10, 3, 9, Light(kStalk, 0.35f));
    Ellipse(36, top + 7, 1.5f, 2, kPupil);  // eyes, looking ahead
    Ellipse(40, top + 7, 1.5f, 2, kPupil);
    const float capX = 32 + pose.capShift;
    Ellipse(capX, top + 1, 20, 4, Dark(kCap, 0.45f));  // the gills beneath
    // Starting at pi and sweeping pi gives the upper half-disc, the dome. This darker one is 2
    // wider and 1 lower, so it shows as the cap's rim under the next one.
    al_draw_filled_pieslice(capX, top + 1, 22, kPi, kPi, Al(Dark(kCap, 0.3f)));
    al_draw_filled_pieslice(capX - 1, top, 20, kPi, kPi, Al(kCap));
    Ellipse(capX - 8, top - 10, 3.5f, 2.5f, Colour{228, 200, 244, 255});  // spots
    Ellipse(capX + 5, top - 14, 3, 2, Colour{228, 200, 244, 255});
    Ellipse(capX + 12, top - 6, 2.5f, 2, Colour{228, 200, 244, 255});
    if (pose.spores) {
        for (int i = 0; i < 7; ++i) {
            // The offsets come out as x 0, 5, 10, 3, 8, 1, 6 and y 0, 7, 14, 5, 12, 3, 10. This
            // scatter is fixed, so both spore frames match.
            Ellipse(50 + static_cast<float>((i * 5) % 12), top - 4 + static_cast<float>((i * 7) % 16), 1.5f, 1.5f,
                    Colour{190, 230, 120, 255});
        }
    }
}

Image Gloomcap(const CapPose& pose) {
    Sketch sketch(64, 64);
    Toadstool(pose);
    return Finish(sketch, pose.flash);
}

// ---- the party in battle ----

enum class Hair { Bob, Spiky, Long, Hood, Crop };
enum class Weapon { Sword, Spear, Staff, Wand, Axe };

// Colours are filled in the order skin, hair, clothes, trim, legs. attackFrames is the length of
// the swing, and hitFrame is the index of the blow within it. Entries that leave out cape get the
// transparent default.
struct Fighter {
    const char* name;
    Colour skin, hair, clothes, trim, legs;
    Hair style;
    Weapon weapon;
    int attackFrames;  // as many as the party script's attack timing says
    int hitFrame;
    Colour cape{0, 0, 0, 0};  // none while transparent
};

struct Stance {
    float lean = 0;     // the upper body forward (+) or back (-)
    float crouch = 0;   // knees bent by this much
    float lift = 0;     // off the ground
    // The figures face right, so 0 degrees points along +x.
    float arm = 60;     // the weapon arm: 0 ahead, -90 up, 90 down (degrees)
    bool flash = false;
};

// Called twice per head: behind before the face and in front after it. Spiky and Crop draw only
// the front layer.
void DrawHair(const Fighter& f, float hx, float hy, bool behind) {
    switch (f.style) {
        case Hair::Bob:
            if (behind) Ellipse(hx - 2, hy, 9.5f, 8.5f, f.hair);
            else Ellipse(hx - 1, hy - 5, 8, 4, f.hair);
            break;
        case Hair::Long:
            if (behind) Box(hx - 10, hy - 4, 11, 18, 4, f.hair);
            else Ellipse(hx - 1, hy - 5, 8.5f, 4.5f, f.hair);
            break;
        case Hair::Spiky:
            if (!behind) {
                for (int i = 0; i < 4; ++i) {
                    const float x = hx - 8 + i * 4.5f;
                    Triangle({x - 3, hy - 4, x + 1, hy - 13 + (i % 2) * 2, x + 4, hy - 4}, f.hair);
                }
                Ellipse(hx - 1, hy - 5, 8, 3.5f, f.hair);
            }
            break;
        case Hair::Hood:
            if (behind) Ellipse(hx - 1, hy - 1, 10.5f, 10.5f, f.hair);
            else Ellipse(hx - 1, hy - 7, 9, 3.5f, Light(f.hair, 0.7f));  // the fur edge
            break;
        case Hair::Crop:
            if (!behind) Ellipse(hx - 1, hy - 5, 8, 3.5f, f.hair);
            break;
    }
}

// (x, y) is the hand and angle is in radians. (-s, c) is perpendicular to the weapon and places
// the sword's guard, the spearhead's base and the axe blade. Shafts start a little behind the hand
// so the grip shows through it.
void DrawWeapon(const Fighter& f, float x, float y, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    auto along = [&](float length, float& ex, float& ey) {
        ex = x + c * length;
        ey = y + s * length;
    };
    float ex = 0, ey = 0;
    const Colour metal{214, 222, 232, 255}, wood{132, 86, 48, 255};
    switch (f.weapon) {
        case Weapon::Sword:
            along(20, ex, ey);
            Line(x, y, ex, ey, 3, metal);
            Line(x - s * 4, y + c * 4, x + s * 4, y - c * 4, 2, f.trim);  // the guard
            break;
        case Weapon::Spear:
            along(28, ex, ey);
            Line(x - c * 6, y - s * 6, ex, ey, 2, wood);
            Triangle({ex + s * 3, ey - c * 3, ex + c * 7, ey + s * 7, ex - s * 3, ey + c * 3}, metal);
            break;
        case Weapon::Staff:
            along(22, ex, ey);
            Line(x - c * 8, y - s * 8, ex, ey, 2.5f, wood);
            Ellipse(ex, ey, 3, 3, f.trim);
            break;
        case Weapon::Wand:
            along(12, ex, ey);
            Line(x, y, ex, ey, 2, Dark(f.trim, 0.4f));
            Ellipse(ex, ey, 3.5f, 3.5f, Light(f.trim, 0.3f));
            break;
        case Weapon::Axe:
            along(18, ex, ey);
            Line(x - c * 3, y - s * 3, ex, ey, 2.5f, wood);
            Triangle({ex - c * 6, ey - s * 6, ex + s * 7, ey - c * 7, ex + c * 2, ey + s * 2}, metal);
            break;
    }
}

// Drawn back to front on a 64 by 64 sketch: far leg, near leg, feet, cape, far arm, body, belt,
// head, weapon, then the arm and hand over the grip.
void DrawFighter(const Fighter& f, const Stance& st) {
    const float ground = 60 - st.lift;
    // By default the hip is at 45, the ground at 60 and the knee at 52.5. With crouch 4 and lift
    // 3, the ground is 57, the hip 46 and the knee 51.5, and the knees move 4 forward.
    const float hip = 45 - st.lift + st.crouch;
    const float x = 28;
    const float lean = st.lean;
    // Legs: the far one darker, knees bent by the crouch.
    const float knee = (hip + ground) / 2;
    Line(x + 2, hip, x + 2 + st.crouch, knee, 4, Dark(f.legs, 0.25f));
    Line(x + 2 + st.crouch, knee, x + 1, ground - 2, 4, Dark(f.legs, 0.25f));
    Line(x + 5, hip, x + 7 + st.crouch, knee, 4, f.legs);
    Line(x + 7 + st.crouch, knee, x + 6, ground - 2, 4, f.legs);
    Ellipse(x + 3, ground - 1, 3.5f, 2, Colour{58, 40, 30, 255});
    Ellipse(x + 8, ground - 1, 3.5f, 2, Colour{70, 48, 34, 255});
    // The far arm hangs behind the body; a cape hangs behind both.
    const float shoulderY = hip - 12;
    if (f.cape.a != 0) {
        const float neck = x + 2 + lean * 0.6f;
        Triangle({neck + 4, shoulderY - 3, neck - 9 - lean, hip + 6, neck + 2, hip + 6}, f.cape);
        Line(neck - 1, shoulderY - 2, neck - 8 - lean, hip + 5, 2, Dark(f.cape, 0.3f));
    }
    Line(x + 2 + lean, shoulderY, x + lean - 1, shoulderY + 9, 3.5f, Dark(f.clothes, 0.3f));
    // Body and belt.
    Box(x - 3 + lean * 0.6f, hip - 15, 14, 17, 4, f.clothes);
    Box(x - 3 + lean * 0.6f, hip - 4, 14, 2.5f, 1, f.trim);
    // Head.
    const float hx = x + 5 + lean, hy = hip - 23;
    DrawHair(f, hx, hy, true);
    Ellipse(hx, hy, 7, 7.5f, f.skin);
    Ellipse(hx + 4, hy - 0.5f, 1.2f, 1.6f, kPupil);
    Ellipse(hx + 3, hy + 3, 1.5f, 0.6f, Dark(f.skin, 0.3f));
    DrawHair(f, hx, hy, false);
    // The weapon arm, in front.
    const float angle = st.arm * kPi / 180;
    const float sx = x + 6 + lean, sy = shoulderY + 1;
    // The hand is 9 from the shoulder along the arm. With arm 60 it is about 4.5 right and 7.8
    // below.
    const float handX = sx + std::cos(angle) * 9, handY = sy + std::sin(angle) * 9;
    DrawWeapon(f, handX, handY, angle);
    Line(sx, sy, handX, handY, 3.5f, f.clothes);
    Ellipse(handX, handY, 2, 2, f.skin);
}

Image FighterFrame(const Fighter& f, const Stance& st) {
    Sketch sketch(64, 64);
    DrawFighter(f, st);
    return Finish(sketch, st.flash);
}

// The swing: from raised behind the head to the blow at the hit frame, then
// back to rest.
Stance AttackStance(const Fighter& f, int frame) {
    // Two linear phases. Take Marzipel, with hitFrame 5 and attackFrames 9. Frame 0 has arm -120
    // (raised behind). Frame 5 has arm 40, lean 4 and crouch 2.
    Stance st;
    if (frame <= f.hitFrame) {
        const float t = f.hitFrame > 0 ? static_cast<float>(frame) / static_cast<float>(f.hitFrame) : 1.0f;
        st.arm = -120 + 160 * t;
        st.lean = -1 + 5 * t;
        st.crouch = 2 * t;
    } else {
        // The frames after the blow ease back over attackFrames - 1 - hitFrame steps. For Marzipel
        // that is 3, ending at frame 8 with arm 60, lean 0 and crouch 0, which is the default
        // Stance. A zero hitFrame or zero rest jumps straight to the end of its phase.
        const int rest = f.attackFrames - 1 - f.hitFrame;
        const float t = rest > 0 ? static_cast<float>(frame - f.hitFrame) / static_cast<float>(rest) : 1.0f;
        st.arm = 40 + 20 * t;
        st.lean = 4 - 4 * t;
        st.crouch = 2 - 2 * t;
    }
    return st;
}

// Each name becomes the file prefix after "FS", as in FSMarzipelAttack0.
const Fighter kFighters[] = {
    // As her figure in the world: golden hair, a green tunic, a red cape.
    {"Marzipel", {240, 204, 176, 255}, {228, 172, 60, 255}, {58, 142, 74, 255}, {104, 66, 34, 255},
     {74, 58, 44, 255}, Hair::Bob, Weapon::Sword, 9, 5, {178, 40, 48, 255}},
    {"Kestivan", {222, 186, 150, 255}, {48, 54, 84, 255}, {70, 108, 160, 255}, {220, 200, 120, 255},
     {58, 62, 90, 255}, Hair::Spiky, Weapon::Spear, 6, 3},
    {"Wenmira", {246, 218, 196, 255}, {238, 214, 140, 255}, {226, 218, 196, 255}, {230, 190, 90, 255},
     {90, 84, 70, 255}, Hair::Long, Weapon::Staff, 8, 4},
    {"Ismeth", {214, 176, 140, 255}, {86, 58, 128, 255}, {100, 70, 146, 255}, {120, 220, 210, 255},
     {64, 50, 90, 255}, Hair::Hood, Weapon::Wand, 10, 6},
    // Corrabel's frames carry the name of the figure they were first drawn
    // for, as her field-sprite script does.
    {"Dumaro", {200, 156, 116, 255}, {40, 30, 28, 255}, {150, 72, 52, 255}, {210, 180, 110, 255},
     {80, 64, 50, 255}, Hair::Crop, Weapon::Axe, 9, 5},
};

// ---- the sets of frames ----

bool SaveSet(const fs::path& folder, const std::string& prefix, const std::vector<Image>& frames) {
    // Names files prefix0, prefix1 and so on in order. `&=` still calls Save after a failure, so
    // every frame is attempted.
    bool ok = true;
    for (size_t i = 0; i < frames.size(); ++i) ok &= Save(folder, prefix + std::to_string(i), frames[i]);
    return ok;
}

bool DrawMetaform(const fs::path& folder) {
    std::vector<Image> idle, move, attack, hurt;
    // breath 1 makes the blob narrower and taller (rx 19, ry 15), and -1 makes it wider and
    // flatter (rx 21, ry 13).
    for (const float breath : {0.0f, 1.0f, 0.0f, -1.0f}) {
        idle.push_back(Metaform({28, 20 - breath, 14 + breath, 0, 0, false}));
    }
    move.push_back(Metaform({28, 15, 19, 4, 0, false}));
    move.push_back(Metaform({28, 23, 11, 0, 0, false}));
    // The lance grows to 16 at frame 3 while the blob lunges 3 forward, then both draw back.
    static const float kSpike[6] = {0, 4, 9, 16, 10, 4};
    static const float kShift[6] = {0, -1, 1, 3, 1, 0};
    for (int i = 0; i < 6; ++i) attack.push_back(Metaform({28 + kShift[i], 20, 14, 0, kSpike[i], false}));
    hurt.push_back(Metaform({25, 21, 13, 0, 0, true}));
    hurt.push_back(Metaform({26, 20, 13, 0, 0, false}));
    // `&&` stops at the first failing set and skips the later ones. The world frames below are
    // still written, because `&=` always calls Save.
    bool ok = SaveSet(folder, "MetaformIdle", idle) && SaveSet(folder, "MetaformMove", move) &&
              SaveSet(folder, "MetaformAttack", attack) && SaveSet(folder, "MetaformHurt", hurt) &&
              Save(folder, "MetaformKO0", MetaformMelted());
    for (int f = 0; f < 4; ++f) ok &= Save(folder, "MetaformWorldF" + std::to_string(f), MetaformWorld(f));
    return ok;
}

bool DrawMetalite(const fs::path& folder) {
    std::vector<Image> idle, move, attack, hurt;
    static const float kHover[4] = {0, -1, -2, -1};
    // The spark steps 0, 90, 180 and 270 degrees, going round once over the four idle frames.
    for (int i = 0; i < 4; ++i) idle.push_back(Metalite({24, 22 + kHover[i], 0, 1, 90.0f * i, false}));
    move.push_back(Metalite({24, 18, 20, 1, 30, false}));
    move.push_back(Metalite({24, 24, -10, 1, 200, false}));
    static const float kTilt[4] = {0, -30, 45, 10};
    static const float kX[4] = {24, 22, 30, 26};
    static const float kScale[4] = {1, 1.05f, 1.1f, 1};
    // The shard swings, moves to x 30 and grows to 1.1 at frame 2, while the spark advances 60
    // degrees a frame.
    for (int i = 0; i < 4; ++i) attack.push_back(Metalite({kX[i], 22, kTilt[i], kScale[i], 60.0f * i, false}));
    hurt.push_back(Metalite({21, 22, 0, 1, 0, true}));
    hurt.push_back(Metalite({22, 22, -15, 1, 0, false}));
    return SaveSet(folder, "MetaliteIdle", idle) && SaveSet(folder, "MetaliteMove", move) &&
           SaveSet(folder, "MetaliteAttack", attack) && SaveSet(folder, "MetaliteHurt", hurt) &&
           Save(folder, "MetaliteKO0", MetaliteShattered());
}

bool DrawGloomcap(const fs::path& folder) {
    std::vector<Image> idle, move, attack, hurt;
    for (const float bob : {0.0f, 1.0f, 2.0f, 1.0f}) idle.push_back(Gloomcap({bob, 0, false, false}));
    move.push_back(Gloomcap({-4, 0, false, false}));
    move.push_back(Gloomcap({2, 0, false, false}));
    static const float kCapShift[6] = {0, -3, -5, 6, 4, 0};
    for (int i = 0; i < 6; ++i) {
        // At frame 3 the cap swings 6 ahead as the stalk dips 1, and spores show on frames 3 and
        // 4.
        attack.push_back(Gloomcap({i == 3 ? 1.0f : 0.0f, kCapShift[i], i == 3 || i == 4, false}));
    }
    hurt.push_back(Gloomcap({1, -3, false, true}));
    hurt.push_back(Gloomcap({1, -2, false, false}));
    // The default pose is laid down with rise 22, so its feet point (32, 60) lands at (54, 38).
    const Image knockedOut = LaidDown(64, 64, 60, 22, [] { Toadstool(CapPose{}); });
    return SaveSet(folder, "GloomcapIdle", idle) && SaveSet(folder, "GloomcapMove", move) &&
           SaveSet(folder, "GloomcapAttack", attack) && SaveSet(folder, "GloomcapHurt", hurt) &&
           Save(folder, "GloomcapKO0", knockedOut);
}

bool DrawFighter(const fs::path& folder, const Fighter& f) {
    // For example, "Kestivan" gives files FSKestivanIdle0 to FSKestivanKO0.
    const std::string prefix = std::string("FS") + f.name;
    std::vector<Image> idle, move, attack, hurt;
    idle.push_back(FighterFrame(f, Stance{}));
    idle.push_back(FighterFrame(f, Stance{0.5f, 1, 0, 62, false}));
    move.push_back(FighterFrame(f, Stance{1, 4, 3, -30, false}));
    move.push_back(FighterFrame(f, Stance{2, 3, 0, 70, false}));
    // One frame per attackFrames, posed by AttackStance.
    for (int i = 0; i < f.attackFrames; ++i) attack.push_back(FighterFrame(f, AttackStance(f, i)));
    hurt.push_back(FighterFrame(f, Stance{-3, 1, 0, -60, true}));
    hurt.push_back(FighterFrame(f, Stance{-2, 1, 0, -40, false}));
    // The arm hangs nearly straight down at 80 degrees. With rise 8, the feet point (32, 60) lands
    // at (54, 52).
    const Image knockedOut = LaidDown(64, 64, 60, 8, [&f] { DrawFighter(f, Stance{0, 0, 0, 80, false}); });
    return SaveSet(folder, prefix + "Idle", idle) && SaveSet(folder, prefix + "Move", move) &&
           SaveSet(folder, prefix + "Attack", attack) && SaveSet(folder, prefix + "Hurt", hurt) &&
           Save(folder, prefix + "KO0", knockedOut);
}

}  // namespace

bool DrawEnemyArt(const fs::path& enemies, const fs::path& combat) {
    std::error_code error;
    // Errors from making the folders are kept in `error` and not checked, so a missing folder
    // shows up only as a failed save.
    fs::create_directories(enemies, error);
    fs::create_directories(combat, error);
    if (!al_is_primitives_addon_initialized() && !al_init_primitives_addon()) {
        std::fprintf(stderr, "sif_demo_art: the primitives add-on could not start\n");
        return false;
    }
    ALLEGRO_STATE state;
    // Sketch changes the target, the blender and the new-bitmap flags, so all three are saved
    // here. Nothing returns between this store and the restore.
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER | ALLEGRO_STATE_NEW_BITMAP_PARAMETERS);
    // The enemy routines stop at the first that fails, but every fighter is still drawn, because
    // of `&=`.
    bool ok = DrawMetaform(enemies) && DrawMetalite(enemies) && DrawGloomcap(enemies);
    for (const Fighter& fighter : kFighters) ok &= DrawFighter(combat, fighter);
    al_restore_state(&state);
    return ok;
}
