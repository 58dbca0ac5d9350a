#pragma once
// What combatants and the party ask of the battle they stand in: the other
// combatants, a random enemy to hit instead of a fallen one, the queue that
// narrates the round, the font of the party's status panels, the command
// window for the member whose orders are taken, and the battle's outcome.
//
// The combat manager answers all of it; combat's start-up step files it in
// the engine record (EngineData::combat). Without a battle a combatant acts alone: it finds nobody
// else, nothing is narrated and no commands are shown.

#include <allegro5/allegro_font.h>

#include <cstdint>

class Character;
class GUICMWActionQueue;

class Battle {
public:
    virtual ~Battle() = default;

    // The combatant at a battle index: party members first, in party order,
    // then the enemies; none outside the range.
    virtual Character* GetCombatant(int32_t index) = 0;
    // The combatant with that combat id (the party searched first), or none.
    virtual Character* FindCombatantById(int32_t id) = 0;
    // A uniformly random enemy valid for the command, or none.
    virtual Character* GetRandomEnemy(int32_t command, int32_t argument) = 0;
    // The combat message window's queue, or none.
    virtual GUICMWActionQueue* GetMessageQueue() = 0;
    // The font of the party's status panels, or none while it is not loaded.
    virtual const ALLEGRO_FONT* GetFont() = 0;
    // The member's orders are taken now: its commands are shown.
    virtual void ShowCommandsFor(Character& member) = 0;
    // The report's last word: 0 the party lost, 1 it won.
    virtual void SetResult(int32_t result) = 0;
};
