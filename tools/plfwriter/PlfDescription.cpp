// The text description of a chunked map and the painter that turns its rows
// of characters into squares (see PlfWriter.h for the lines).

#include "plfwriter/PlfWriter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace plf {

namespace {

// The order of these kinds matters: GroundKind indexes its share array by each kind's numeric
// value, so kKindCount must equal the number of kinds listed here.
enum class Kind { Grass, Flowers, Water, Path, Bridge, Wall, Floor, Stairs, Tree, Rug };
constexpr size_t kKindCount = 10;

struct KindName {
    const char* name;
    Kind kind;
};
// The names a "kind" line may use. ParseDescription looks a name up by exact, case-sensitive
// comparison.
constexpr KindName kKindNames[] = {
    {"grass", Kind::Grass}, {"flowers", Kind::Flowers}, {"water", Kind::Water},
    {"path", Kind::Path},   {"bridge", Kind::Bridge},   {"wall", Kind::Wall},
    {"floor", Kind::Floor}, {"stairs", Kind::Stairs},   {"tree", Kind::Tree},   {"rug", Kind::Rug},
};

// The most chunks a description may ask for (about 480 MB unpacked).
constexpr int64_t kMaxChunks = 1024;

// Built things keep straight edges; the ground around them is uneven.
bool IsCrisp(Kind kind) {
    // Crisp kinds skip the blending in GroundKind. The blend loop also never picks them, so a wall
    // or floor cell ends exactly at its cell border.
    return kind == Kind::Bridge || kind == Kind::Wall || kind == Kind::Floor || kind == Kind::Stairs ||
           kind == Kind::Rug;
}

// Mixes the point and the seed into 32 bits. Unsigned multiplication wraps, and equal inputs
// always give equal output, so every pixel can be rebuilt from the seed alone.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// 0 to 1, fixed per point.
double Unit(int32_t x, int32_t y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / 16777216.0; }

// Smooth value noise, 0 to 1, with features about `scale` units apart.
double Smooth(double x, double y, double scale, uint32_t seed) {
    // Bilinear interpolation of Unit values at the four lattice corners around the point. The
    // result is a weighted average, so it stays in 0 to 1. For example, x = 13 with scale 26 gives
    // fx = 0.5 and x0 = 0.
    const double fx = x / scale, fy = y / scale;
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    // std::floor comes before the cast, so negative points reach the right lattice cell. For
    // example, fx = -0.1 gives ix = -1, not 0.
    const auto ix = static_cast<int32_t>(x0), iy = static_cast<int32_t>(y0);
    // Smoothstep has zero slope at 0 and 1, so neighbouring lattice squares meet without visible
    // creases.
    auto ease = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tx = ease(fx - x0), ty = ease(fy - y0);
    const double top = Unit(ix, iy, seed) + (Unit(ix + 1, iy, seed) - Unit(ix, iy, seed)) * tx;
    const double bottom = Unit(ix, iy + 1, seed) + (Unit(ix + 1, iy + 1, seed) - Unit(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

// Rounds to the nearest integer, then saturates. Noise terms can push a channel past its range:
// 270.4 becomes 255 and -3 becomes 0.
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255)); }

// Always opaque. Fields other than the colour and alpha keep Square's defaults.
Square Rgb(double r, double g, double b) {
    Square s;
    s.r = Clamp(r);
    s.g = Clamp(g);
    s.b = Clamp(b);
    s.a = 255;
    return s;
}

// Scales only the colour channels. Alpha, clip and layer pass through unchanged.
Square Shaded(Square s, double factor) {
    s.r = Clamp(s.r * factor);
    s.g = Clamp(s.g * factor);
    s.b = Clamp(s.b * factor);
    return s;
}

// Paints one pixel at a time, purely from its coordinates, the cell grid and the seed. Every
// member is const, so one shared instance serves every call of level.square.
class Painter {
public:
    Painter(std::vector<Kind> cells, int32_t columns, int32_t rows, int32_t cellSize, uint32_t seed)
        : cells_(std::move(cells)), columns_(columns), rows_(rows), cell_(cellSize), seed_(seed) {}

    // The ground is computed first even when a crown covers it, because the crown must inherit the
    // ground's clip.
    Square At(int32_t x, int32_t y) const {
        Square ground = Ground(GroundKind(x, y), x, y);
        Square crown;
        if (Crown(x, y, crown)) {
            // A crown hides the ground but not its edge: the water or wall
            // under it blocks as everywhere else.
            crown.clip = ground.clip;
            return crown;
        }
        // Only unblocked ground is darkened by a tree's shadow. Blocked squares keep their own
        // colour.
        if (ground.clip == 0 && InTreeShadow(x, y)) ground = Shaded(ground, 0.68);
        return ground;
    }

private:
    // Out-of-range cells clamp to the nearest border cell; for example, column -1 reads column 0.
    // This needs a non-empty grid of columns_ × rows_ kinds, stored row by row, which
    // ParseDescription guarantees.
    Kind CellKind(int32_t column, int32_t row) const {
        column = std::clamp(column, 0, columns_ - 1);
        row = std::clamp(row, 0, rows_ - 1);
        return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
    }
    // std::floor makes points just left of or above the map fall into cell -1, which CellKind then
    // clamps.
    Kind KindAt(double x, double y) const {
        return CellKind(static_cast<int32_t>(std::floor(x / cell_)), static_cast<int32_t>(std::floor(y / cell_)));
    }

    // The ground at a point: natural kinds meet along smooth, wavy lines
    // (each kind's share of the four nearest cell centres, blended and
    // stirred by noise), built ones keep their cells' edges. A tree stands
    // on grass.
    Kind GroundKind(int32_t x, int32_t y) const {
        const Kind exact = Natural(KindAt(x, y));
        if (IsCrisp(exact)) return exact;
        // The point is jittered by up to ±0.175 of a cell on each axis, using two separate noise
        // fields.
        const double wobble = cell_ * 0.35;
        const double jx = x + (Smooth(x, y, 26.0, seed_ + 1) - 0.5) * wobble;
        const double jy = y + (Smooth(x, y, 26.0, seed_ + 2) - 0.5) * wobble;
        // Subtracting half a cell makes (column, row) the cell whose centre lies up and left of
        // the point; tx and ty are then bilinear weights toward the next centres. With cell 32 and
        // no jitter, x = 40 gives gx = 0.75: cell 0 gets 0.25 and cell 1 gets 0.75.
        const double gx = jx / cell_ - 0.5, gy = jy / cell_ - 0.5;
        const double fx = std::floor(gx), fy = std::floor(gy);
        const double tx = gx - fx, ty = gy - fy;
        const auto column = static_cast<int32_t>(fx), row = static_cast<int32_t>(fy);
        double share[kKindCount] = {};
        share[static_cast<size_t>(Natural(CellKind(column, row)))] += (1 - tx) * (1 - ty);
        share[static_cast<size_t>(Natural(CellKind(column + 1, row)))] += tx * (1 - ty);
        share[static_cast<size_t>(Natural(CellKind(column, row + 1)))] += (1 - tx) * ty;
        share[static_cast<size_t>(Natural(CellKind(column + 1, row + 1)))] += tx * ty;
        Kind best = exact;
        // Starting below any reachable value means the first eligible kind wins, even if stirring
        // makes its share negative. If every nearby cell is crisp, the exact kind stays.
        double bestShare = -1.0;
        for (size_t k = 0; k < kKindCount; ++k) {
            const auto kind = static_cast<Kind>(k);
            if (share[k] <= 0.0 || IsCrisp(kind)) continue;
            // Each kind gets its own noise field, shifting its share by up to ±0.15. This makes
            // the boundary between two kinds wander instead of following the straight midline.
            const double stirred = share[k] + (Smooth(x, y, 11.0, seed_ + 40 + static_cast<uint32_t>(k)) - 0.5) * 0.3;
            if (stirred > bestShare) {
                best = kind;
                bestShare = stirred;
            }
        }
        return best;
    }

    // A tree cell paints grass underneath; the crown is drawn separately by Crown.
    static Kind Natural(Kind kind) { return kind == Kind::Tree ? Kind::Grass : kind; }

    // Checks the blended ground kind at four points `reach` units away in the cardinal directions.
    // The centre point itself is not checked.
    bool AllWater(int32_t x, int32_t y, int32_t reach) const {
        return GroundKind(x - reach, y) == Kind::Water && GroundKind(x + reach, y) == Kind::Water &&
               GroundKind(x, y - reach) == Kind::Water && GroundKind(x, y + reach) == Kind::Water;
    }

    bool Near(Kind kind, int32_t x, int32_t y, int32_t reach) const {
        return KindAt(x - reach, y) != kind || KindAt(x + reach, y) != kind || KindAt(x, y - reach) != kind ||
               KindAt(x, y + reach) != kind;
    }

    // Adds broad (scale 90) and fine (scale 12) noise plus per-pixel grain, so v stays within
    // about ±32. About 5% of pixels are darkened by a further 22.
    Square Grass(int32_t x, int32_t y) const {
        double v = (Smooth(x, y, 90.0, seed_ + 3) - 0.5) * 30.0 + (Smooth(x, y, 12.0, seed_ + 4) - 0.5) * 18.0 +
                   (Unit(x, y, seed_ + 5) - 0.5) * 16.0;
        if (Unit(x, y, seed_ + 6) < 0.05) v -= 22.0;
        return Rgb(74 + v * 0.6, 132 + v, 58 + v * 0.4);
    }

    // A flower of five pixels in some of the 6 by 6 blocks.
    bool Flower(int32_t x, int32_t y, Square& out) const {
        const int32_t bx = x / 6, by = y / 6;
        // About half of all 6 by 6 blocks get a flower.
        if (Unit(bx, by, seed_ + 20) > 0.5) return false;
        // The centre lies 1 to 4 units into the block. The plus shape reaches at most one unit
        // further, so it never crosses into the next block.
        const int32_t fx = bx * 6 + 1 + static_cast<int32_t>(Unit(bx, by, seed_ + 21) * 4);
        const int32_t fy = by * 6 + 1 + static_cast<int32_t>(Unit(bx, by, seed_ + 22) * 4);
        const int32_t dx = std::abs(x - fx), dy = std::abs(y - fy);
        if (dx + dy > 1) return false;
        static const Square kPetals[] = {Rgb(246, 244, 236), Rgb(250, 214, 70), Rgb(236, 120, 170), Rgb(170, 120, 220)};
        // The centre pixel is always yellow. The four petals take one colour chosen from the
        // block's hash.
        out = dx + dy == 0 ? Rgb(250, 200, 60) : kPetals[Hash(bx, by, seed_ + 23) % 4];
        return true;
    }

    // A blocked square shows blue on the map's front picture, so only the
    // rim of a blocked area (kRim units wide) is blocked: the movement
    // solver steps a pixel at a time, so nothing crosses the rim, and the
    // area inside keeps its own colours.
    static constexpr int32_t kRim = 2;

    // Deep water is water 8 units away in all four directions.
    bool DeepWater(int32_t x, int32_t y) const { return AllWater(x, y, 8); }
    // A deep-water point is on the rim when any point kRim units away is not deep. This gives the
    // blocked band kRim wide at the edge of deep water.
    bool OnDeepWaterRim(int32_t x, int32_t y) const {
        return !DeepWater(x - kRim, y) || !DeepWater(x + kRim, y) || !DeepWater(x, y - kRim) ||
               !DeepWater(x, y + kRim);
    }

    // Water has three bands. Deep water is blue with a blocked rim. Water within 8 units of the
    // bank is lighter and unblocked. Water within 3 units of non-water is drawn as wet sand.
    Square Water(int32_t x, int32_t y) const {
        // The ripple is a sine across a slanted line, with its phase bent by noise, so it swings
        // ±8 per channel.
        const double ripple = std::sin((x * 0.35 + y * 0.12) + Smooth(x, y, 20.0, seed_ + 7) * 6.0) * 8.0;
        if (DeepWater(x, y)) {
            Square deep = Rgb(34 + ripple * 0.5, 80 + ripple, 164 + ripple);
            deep.clip = OnDeepWaterRim(x, y) ? 1 : 0;
            return deep;
        }
        if (!AllWater(x, y, 3)) return Rgb(150 + ripple, 140 + ripple, 104 + ripple);  // wet sand at the bank
        return Rgb(70 + ripple, 138 + ripple, 170 + ripple);
    }

    Square Path(int32_t x, int32_t y) const {
        double v = (Smooth(x, y, 10.0, seed_ + 8) - 0.5) * 20.0 + (Unit(x, y, seed_ + 9) - 0.5) * 14.0;
        if (Unit(x, y, seed_ + 10) < 0.015) v += 34.0;
        // Path pixels within 3 units of other ground are darkened by 14, giving the path a soft
        // border.
        if (GroundKind(x - 3, y) != Kind::Path || GroundKind(x + 3, y) != Kind::Path ||
            GroundKind(x, y - 3) != Kind::Path || GroundKind(x, y + 3) != Kind::Path) {
            v -= 14.0;
        }
        return Rgb(178 + v, 148 + v, 102 + v * 0.8);
    }

    // Boards across the way, seams every six units, rails along the edges.
    Square Bridge(int32_t x, int32_t y) const {
        // Within 3 units of a non-bridge cell to the north or south, the bridge is painted as a
        // dark rail. This test uses cell kinds, not blended ground.
        if (KindAt(x, y - 3) != Kind::Bridge || KindAt(x, y + 3) != Kind::Bridge) return Rgb(92, 62, 36);
        if (x % 6 == 0) return Rgb(70, 46, 28);
        // Unit(x / 6, 0) gives each six-unit board one base tint. Scaling x by 3 stretches the
        // grain noise along the board.
        const double tint = (Unit(x / 6, 0, seed_ + 11) - 0.5) * 24.0 + (Smooth(x * 3.0, y, 9.0, seed_ + 12) - 0.5) * 14.0;
        return Rgb(150 + tint, 104 + tint * 0.8, 62 + tint * 0.6);
    }

    // The top of a wall, blocked along its rim; the stone face below a wall
    // is drawn on the ground south of it.
    Square Wall(int32_t x, int32_t y) const {
        // The tint is picked per 8 by 6 stone. The key for odd rows is shifted by 4, so stones in
        // alternate rows vary independently. Mortar lines fall at x % 8 == 0 and y % 6 == 0.
        const double v = (Unit(x / 8 + (y / 6) % 2 * 4, y / 6, seed_ + 13) - 0.5) * 22.0;
        Square top = (x % 8 == 0 || y % 6 == 0) ? Rgb(90, 86, 80) : Rgb(136 + v, 130 + v, 122 + v);
        // Uses cell kinds, so the blocked band is exactly kRim wide inside each wall cell edge
        // that borders another kind.
        const bool rim = KindAt(x - kRim, y) != Kind::Wall || KindAt(x + kRim, y) != Kind::Wall ||
                         KindAt(x, y - kRim) != Kind::Wall || KindAt(x, y + kRim) != Kind::Wall;
        top.clip = rim ? 1 : 0;
        return top;
    }

    // Looks up to 12 units north for a wall cell; the nearest one sets d. The face is therefore 12
    // units tall under a wall's southern edge.
    bool WallFace(int32_t x, int32_t y, Square& out) const {
        for (int32_t d = 1; d <= 12; ++d) {
            if (KindAt(x, y - d) != Kind::Wall) continue;
            // Rows come in courses of 4, with a mortar row at the bottom of each course. Vertical
            // joints fall every 10 units, shifted by 5 per course. For example, d = 5 is course 1,
            // and its joints fall where (x + 5) % 10 == 0.
            const int32_t course = (d - 1) / 4;
            const bool mortar = (d - 1) % 4 == 3 || (x + course * 5) % 10 == 0;
            // Each row further down is 2% darker; d = 12 gives 0.76.
            const double shade = 1.0 - d * 0.02;
            out = mortar ? Rgb(64, 60, 56) : Shaded(Rgb(112, 104, 96), shade);
            return true;
        }
        return false;
    }

    Square Floor(int32_t x, int32_t y) const {
        const int32_t board = y / 8;
        // Boards are 8 units tall. Each board has a joint every 64 units, shifted by 37 per board
        // so that joints stagger. Each board segment between joints gets one tint from Unit.
        if (y % 8 == 0 || (x + board * 37) % 64 == 0) return Rgb(92, 64, 40);
        const double tint = (Unit(board, (x + board * 37) / 64, seed_ + 14) - 0.5) * 26.0 +
                            (Smooth(x, y * 4.0, 14.0, seed_ + 15) - 0.5) * 12.0;
        return Rgb(162 + tint, 120 + tint * 0.8, 78 + tint * 0.6);
    }

    // Steps going down northwards from the flight's southern end, where it
    // is entered: darker with each step down, a pale edge on each step.
    Square Stairs(int32_t x, int32_t y) const {
        int32_t down = 0;
        while (down < kChunkSide && KindAt(x, y + down + 1) == Kind::Stairs) ++down;
        const int32_t step = down / 6;
        // One step is 6 units deep, and each step down loses 7% of light, never below 0.3. For
        // example, down = 13 is step 2, light 0.86, and 13 % 6 = 1, so the pixel is dark rather
        // than an edge.
        const double light = std::max(0.3, 1.0 - step * 0.07);
        if (down % 6 == 5) return Shaded(Rgb(150, 140, 126), light);
        return Shaded(Rgb(104, 96, 88), light);
    }

    // A red runner with a gold border along its sides and a woven diamond
    // pattern: it marks the way across a floor.
    Square Rug(int32_t x, int32_t y) const {
        constexpr int32_t kBorder = 4;
        // Within 4 units of a non-rug cell to the east or west lies the gold border, striped by
        // alternating columns.
        if (KindAt(x - kBorder, y) != Kind::Rug || KindAt(x + kBorder, y) != Kind::Rug) {
            return (x % 2 == 0) ? Rgb(214, 172, 72) : Rgb(188, 146, 56);
        }
        // The Manhattan distance from the middle of each 16 by 16 tile; values 6 and 7 draw the
        // diamond outline.
        const int32_t diamond = std::abs((x % 16) - 8) + std::abs((y % 16) - 8);
        if (diamond == 6 || diamond == 7) return Rgb(220, 178, 90);
        const double weave = (Unit(x, y, seed_ + 16) - 0.5) * 16.0;
        return Rgb(150 + weave, 34 + weave * 0.3, 40 + weave * 0.3);
    }

    Square Ground(Kind kind, int32_t x, int32_t y) const {
        const Square ground = OwnGround(kind, x, y);
        Square face;
        // Any non-wall ground within 12 units south of a wall shows the wall's face instead of its
        // own colour.
        if (kind == Kind::Wall || !WallFace(x, y, face)) return ground;
        // The face covers the ground below a wall but not its edge: water
        // there blocks as everywhere else.
        face.clip = ground.clip;
        return face;
    }

    Square OwnGround(Kind kind, int32_t x, int32_t y) const {
        switch (kind) {
            case Kind::Flowers: {
                Square flower;
                // Flowers ground is grass except on flower pixels.
                return Flower(x, y, flower) ? flower : Grass(x, y);
            }
            case Kind::Water: return Water(x, y);
            case Kind::Path: return Path(x, y);
            case Kind::Bridge: return Bridge(x, y);
            case Kind::Wall: return Wall(x, y);
            case Kind::Floor: return Floor(x, y);
            case Kind::Stairs: return Stairs(x, y);
            case Kind::Rug: return Rug(x, y);
            // Reached by Grass. GroundKind never returns Tree, since Natural maps it to Grass.
            default: return Grass(x, y);
        }
    }

    // The tree of a cell: its centre, a little off the cell's middle, and
    // its crown's radius.
    struct Tree {
        double x, y, radius;
    };
    // The centre moves up to ±6 units from the cell's middle, and the radius is 30 to 42. All
    // three depend only on the cell and seed, so Crown and InTreeShadow see the same tree.
    Tree TreeOf(int32_t column, int32_t row) const {
        const double half = cell_ / 2.0;
        return Tree{column * cell_ + half + (Unit(column, row, seed_ + 30) - 0.5) * 12.0,
                    row * cell_ + half + (Unit(column, row, seed_ + 31) - 0.5) * 12.0,
                    30.0 + Unit(column, row, seed_ + 32) * 12.0};
    }

    template <class Visit>
    bool AnyTreeNear(int32_t x, int32_t y, Visit visit) const {
        // Cells searched in each direction around the point. With cell 32 that is 4, a 9 by 9
        // block of cells; smaller cells widen the search.
        const int32_t reach = 64 / cell_ + 2;
        const int32_t column = x / cell_, row = y / cell_;
        for (int32_t c = column - reach; c <= column + reach; ++c) {
            for (int32_t r = row - reach; r <= row + reach; ++r) {
                // Cells outside the grid are skipped rather than clamped, so no tree stands beyond
                // the map. The visitor returning true stops the scan.
                if (c < 0 || r < 0 || c >= columns_ || r >= rows_ || CellKind(c, r) != Kind::Tree) continue;
                if (visit(TreeOf(c, r))) return true;
            }
        }
        return false;
    }

    bool Crown(int32_t x, int32_t y, Square& out) const {
        // The first tree in scan order (column, then row) whose wobbly edge covers the point
        // paints it.
        return AnyTreeNear(x, y, [&](const Tree& tree) {
            const double dx = x - tree.x, dy = y - tree.y;
            const double edge = tree.radius + (Smooth(x, y, 9.0, seed_ + 33) - 0.5) * 14.0;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance >= edge) return false;
            // The north-west side (negative dx + dy) is lit. For example, a point 20 units west
            // and 20 north of a radius-40 centre gives light = 40 / 60 × 30 = +20.
            const double light = -(dx + dy) / (tree.radius * 1.5) * 30.0;
            const double leaves = (Smooth(x, y, 6.0, seed_ + 34) - 0.5) * 40.0 + (Unit(x, y, seed_ + 35) - 0.5) * 12.0;
            // A 3-unit band just inside the edge is darkened by 18.
            const double rim = distance > edge - 3.0 ? -18.0 : 0.0;
            const double v = light + leaves + rim;
            out = Rgb(40 + v * 0.6, 98 + v, 46 + v * 0.5);
            out.layer = kFrontLayer;
            return true;
        });
    }

    bool InTreeShadow(int32_t x, int32_t y) const {
        return AnyTreeNear(x, y, [&](const Tree& tree) {
            // The shadow is a disc centred 12 east and 14 south of the tree, with a radius of
            // about 0.95 of the crown's radius.
            const double dx = x - tree.x - 12.0, dy = y - tree.y - 14.0;
            return dx * dx + dy * dy < tree.radius * tree.radius * 0.9;
        });
    }

    // Kinds stored row by row, columns_ × rows_ of them.
    std::vector<Kind> cells_;
    int32_t columns_;
    int32_t rows_;
    // Side of one cell in map units.
    int32_t cell_;
    // Each feature adds its own offset to this seed, so the noise fields differ from one another.
    uint32_t seed_;
};

// Prefixes a message with the description's line number.
std::string Problem(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

}  // namespace

// Returns an empty string on success, or a message otherwise. `level` is only written after every
// check passes. Header lines may come in any order. Once "map" is read, every remaining non-blank
// line is a map row, so settings cannot follow the map.
std::string ParseDescription(const std::string& text, Level& level) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // across = 0 marks that no size line has been read. The cell size defaults to 32 and the seed
    // to 1.
    int32_t across = 0, down = 0, cellSize = 32;
    uint32_t seed = 1;
    // byChar is left uninitialised; an entry is read only after known[] confirms it was set.
    Kind byChar[256];
    bool known[256] = {};
    bool inMap = false;
    int32_t columns = 0, rows = 0;
    std::vector<Kind> cells;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Strips the carriage return of CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (inMap) {
            if (line.empty()) continue;
            if (static_cast<int32_t>(line.size()) != columns) {
                return Problem(lineNumber, "a map row must be " + std::to_string(columns) + " characters long");
            }
            // Checked before the row is appended, so a surplus row is reported at its own line.
            if (static_cast<int32_t>(cells.size()) >= columns * rows) return Problem(lineNumber, "too many map rows");
            for (const char c : line) {
                // Converting through unsigned char keeps characters above 127 from indexing
                // negatively.
                const auto index = static_cast<unsigned char>(c);
                if (!known[index]) return Problem(lineNumber, std::string("unknown kind character '") + c + "'");
                cells.push_back(byChar[index]);
            }
            continue;
        }
        const size_t first = line.find_first_not_of(" \t");
        // Only whole lines are comments: "#" must be the first non-blank character.
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        if (word == "size") {
            // The product is taken in 64 bits, so huge sizes cannot overflow past the limit. Extra
            // words after the numbers are ignored.
            if (!(words >> across >> down) || across < 1 || down < 1 || int64_t{across} * down > kMaxChunks) {
                return Problem(lineNumber, "size needs chunks across and down, at most " + std::to_string(kMaxChunks) + " chunks");
            }
        } else if (word == "cell") {
            if (!(words >> cellSize) || cellSize < 1 || cellSize > kChunkSide) {
                return Problem(lineNumber, "cell needs a size from 1 to 256");
            }
        } else if (word == "seed") {
            if (!(words >> seed)) return Problem(lineNumber, "seed needs a number");
        } else if (word == "kind") {
            std::string character, name;
            // Redefining a character replaces its earlier kind.
            if (!(words >> character >> name) || character.size() != 1) {
                return Problem(lineNumber, "kind needs one character and a name");
            }
            const auto* found = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                             [&name](const KindName& k) { return name == k.name; });
            if (found == std::end(kKindNames)) return Problem(lineNumber, "unknown kind " + name);
            const auto index = static_cast<unsigned char>(character[0]);
            byChar[index] = found->kind;
            known[index] = true;
        } else if (word == "map") {
            if (across == 0) return Problem(lineNumber, "size must come before map");
            // Ceiling division, so the cells cover the whole map. Three chunks of side 256 with
            // cell 32 give (768 + 31) / 32 = 24 columns. Cell 100 gives 8, and the last column
            // runs past the edge.
            columns = (across * kChunkSide + cellSize - 1) / cellSize;
            rows = (down * kChunkSide + cellSize - 1) / cellSize;
            cells.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
            inMap = true;
        } else {
            return Problem(lineNumber, "unknown line " + word);
        }
    }
    if (!inMap) return "the description has no map";
    // Fewer rows than needed; a surplus was already rejected row by row.
    if (static_cast<int32_t>(cells.size()) != columns * rows) {
        return "the map needs " + std::to_string(rows) + " rows of " + std::to_string(columns) + " characters";
    }
    level.chunksAcross = across;
    level.chunksDown = down;
    level.recordSize = kMinRecordSize;
    // The Painter is held by shared_ptr to const, so every copy of level.square shares one
    // Painter, which lives as long as any copy.
    const auto painter = std::make_shared<const Painter>(std::move(cells), columns, rows, cellSize, seed);
    level.square = [painter](int32_t x, int32_t y) { return painter->At(x, y); };
    return "";
}

}  // namespace plf
