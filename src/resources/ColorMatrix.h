#pragma once
// A palette as the engine keeps it: colour sets of equal length. One image
// converted to indexed form can be drawn in any of the sets (the field sprites
// and objects switch sets at draw time through the engine's palette index).

#include <allegro5/allegro.h>

#include <vector>

struct ColorMatrix {
    int setCount = 0;
    int colorsPerSet = 0;
    // sets[s][k] is colour k of set s; every set holds colorsPerSet colours.
    std::vector<std::vector<ALLEGRO_COLOR>> sets;

    // Colour k of set s, or null when either lies outside the matrix, so a
    // bad index from a sprite or a script can never read past the sets.
    const ALLEGRO_COLOR* Find(long long set, long long colour) const noexcept {
        if (set < 0 || colour < 0 || set >= static_cast<long long>(sets.size())) return nullptr;
        const std::vector<ALLEGRO_COLOR>& row = sets[static_cast<size_t>(set)];
        if (colour >= static_cast<long long>(row.size())) return nullptr;
        return &row[static_cast<size_t>(colour)];
    }
};
