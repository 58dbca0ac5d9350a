#pragma once
// One combatant's place in a round: the round sorts its entries by key,
// ascending, so the highest Speed (times a small random variance) acts
// first.

class Character;

struct TurnEntry {
    float key = 0.0f;
    Character* combatant = nullptr;
};
