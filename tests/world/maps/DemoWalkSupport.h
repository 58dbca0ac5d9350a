#pragma once
// The player of a demo map steered by its keys a tick at a time, and a search
// of every spot it can walk to: a spot that no key moves the player away
// from holds it fast.

#include "core/KeyboardManager.h"
#include "core/KeyboardTestSupport.h"
#include "core/PropertyManager.h"
#include "world/characters/PlayerTrobin.h"

#include <allegro5/allegro.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace walktest {

constexpr int kUp = ALLEGRO_KEY_UP;
constexpr int kDown = ALLEGRO_KEY_DOWN;
constexpr int kLeft = ALLEGRO_KEY_LEFT;
constexpr int kRight = ALLEGRO_KEY_RIGHT;
constexpr int kJump = ALLEGRO_KEY_SPACE;
constexpr int kBuck = ALLEGRO_KEY_Z;

// The player's update alone, with exactly these keys down.
inline void PlayerTick(KeyboardManager& keyboard, PlayerTrobin& player, std::initializer_list<int> keys) {
    keyboard.UpdateActions(keyboardtest::StateWith(keys));
    player.Update();
}

// A place of the player's centre.
struct Spot {
    float x = 0, y = 0, z = 0;
};

inline std::string Describe(const Spot& s) {
    return "(" + std::to_string(static_cast<int>(s.x)) + ", " + std::to_string(static_cast<int>(s.y)) + ", " +
           std::to_string(static_cast<int>(s.z)) + ")";
}

inline Spot Where(const PlayerTrobin& player) {
    const CoordinateRecord& c = player.GetCoordinates();
    return Spot{static_cast<float>(c.centreX), static_cast<float>(c.centreY), static_cast<float>(c.centreZ)};
}

// Ticks without keys until the player stands still on the ground (landed,
// if it was in the air).
inline Spot Settle(KeyboardManager& keyboard, PlayerTrobin& player) {
    Spot last = Where(player);
    int still = 0;
    for (int tick = 0; tick < 240 && still < 2; ++tick) {
        PlayerTick(keyboard, player, {});
        const Spot now = Where(player);
        still = (player.IsOnGround() && now.x == last.x && now.y == last.y && now.z == last.z) ? still + 1 : 0;
        last = now;
    }
    return last;
}

// Puts the player's centre on the spot at rest, as a map's script does, and
// lets it settle.
inline Spot Place(KeyboardManager& keyboard, PlayerTrobin& player, const Spot& spot) {
    player.SetPosition(spot.x, spot.y, spot.z);
    for (const char* speed : {"XSpeed", "YSpeed", "ZSpeed"}) {
        if (float* value = player.PointerRouting(speed).As<float>(PropertyType::Float)) *value = 0.0f;
    }
    return Settle(keyboard, player);
}

struct Search {
    std::vector<Spot> reached;     // one spot per grid cell reached
    std::vector<Spot> heldFast;    // spots no move leaves
    // Whether a reached spot lies within `reach` units of (x, y) on both axes.
    bool Reached(float x, float y, float reach) const {
        for (const Spot& s : reached) {
            if (std::fabs(s.x - x) < reach && std::fabs(s.y - y) < reach) return true;
        }
        return false;
    }
};

// Breadth first from the start spots (where the maps' scripts put the
// player): from each spot reached, each of the eight directions held for a
// step of about a cell (and, with `jumps`, the same with a jump) gives the
// next spots, one per cell of `grid` units. A spot from which every move ends where it
// began holds the player fast. At most `maxSpots` spots are visited.
inline Search FindSpotsThatHoldFast(KeyboardManager& keyboard, PlayerTrobin& player, const std::vector<Spot>& starts,
                                    int grid, bool jumps, int maxSpots = 20000) {
    const std::vector<std::vector<int>> directions = {{kUp},   {kUp, kRight},   {kRight}, {kDown, kRight},
                                                      {kDown}, {kDown, kLeft},  {kLeft},  {kUp, kLeft}};
    auto cell = [grid](const Spot& s) {
        return std::make_tuple(static_cast<int>(std::floor(s.x / grid)), static_cast<int>(std::floor(s.y / grid)),
                               static_cast<int>(std::floor(s.z / 16.0f)));
    };
    // Walking (2.2 units a tick, 1.56 along each axis on a diagonal), a step
    // crosses at least one cell.
    const int stepTicks = static_cast<int>(std::ceil(grid / 1.55)) + 1;
    std::set<std::tuple<int, int, int>> seen;
    std::deque<Spot> queue;
    auto place = [&](const Spot& s) { return Place(keyboard, player, s); };
    for (const Spot& start : starts) {
        const Spot settled = place(start);
        if (seen.insert(cell(settled)).second) queue.push_back(settled);
    }
    Search search;
    while (!queue.empty() && static_cast<int>(search.reached.size()) < maxSpots) {
        const Spot from = queue.front();
        queue.pop_front();
        search.reached.push_back(from);
        bool moved = false;
        for (int jump = 0; jump <= (jumps ? 1 : 0); ++jump) {
            for (const std::vector<int>& keys : directions) {
                place(from);
                for (int tick = 0; tick < stepTicks; ++tick) {
                    ALLEGRO_KEYBOARD_STATE state{};
                    for (int key : keys) keyboardtest::SetKey(state, key);
                    if (jump != 0 && tick == 0) keyboardtest::SetKey(state, kJump);
                    keyboard.UpdateActions(state);
                    player.Update();
                }
                const Spot to = Settle(keyboard, player);
                if (std::fabs(to.x - from.x) < 1.0f && std::fabs(to.y - from.y) < 1.0f) continue;
                moved = true;
                if (seen.insert(cell(to)).second) queue.push_back(to);
            }
        }
        if (!moved) search.heldFast.push_back(from);
    }
    return search;
}

}  // namespace walktest
