#pragma once
// The two windows a combatant fills itself: the command window with the
// buttons of its orders, and its status panel. The combat windows implement
// these; the combatants know nothing more of them.

#include <cstdint>
#include <string_view>

#include <allegro5/allegro_font.h>

class BitmapWrapper;
struct CombatRecord;

// An (r, g, b) triple of the command window's three colours.
struct CommandColour {
    uint8_t r, g, b;
    bool operator==(const CommandColour&) const = default;
};

class CommandButtonWindow {
public:
    virtual ~CommandButtonWindow() = default;

    // Removes every button (and every other child) of the window.
    virtual void RemoveButtons() = 0;
    virtual void SetColors(CommandColour first, CommandColour second, CommandColour third) = 0;
    // Adds one button with the label, at (x, y) in the window, that orders
    // the command when clicked.
    virtual void AddCommandButton(int32_t x, int32_t y, int32_t width, int32_t height, std::string_view label,
                                  int32_t command) = 0;
};

// A party member's status panel. Its owner binds it to a member each round;
// a panel that goes away is forgotten by the party at once.
class CharDisplayPanel {
public:
    // The combat objects of the record the panel lives in: the party that
    // binds it is found there when the panel goes.
    explicit CharDisplayPanel(CombatRecord& combat) : combat_(combat) {}
    virtual ~CharDisplayPanel();
    CharDisplayPanel(const CharDisplayPanel&) = delete;
    CharDisplayPanel& operator=(const CharDisplayPanel&) = delete;

    // Starts a redraw: the panel's surface shows the shared base image again.
    virtual void DrawBaseImage() = 0;
    // Onto the panel, in black, after DrawBaseImage.
    virtual void DrawText(const ALLEGRO_FONT& font, int32_t x, int32_t y, std::string_view text) = 0;
    virtual void DrawImage(const BitmapWrapper& image, int32_t x, int32_t y) = 0;

private:
    CombatRecord& combat_;
};
