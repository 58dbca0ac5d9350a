#pragma once
// Turns Allegro's keyboard state into per-tick key states: one table of every
// key the engine knows by name (read by the GUI and the text input box) and
// one table of actions ("Up", "Jump", "Chat", ...), each bound to up to two
// keys. The states advance once per update call, not per unit of time.

#include <allegro5/allegro.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/NamedList.h"
#include "core/script/ScriptRows.h"

// The state of one named key or one action.
struct KeyRecord {
    int32_t key1 = -1;  // Allegro key codes; -1 for none
    int32_t key2 = -1;
    bool pressed = false;   // went down on this update
    bool repeat = false;    // auto-repeat fired on this update
    bool released = false;  // went up on this update
    bool held = false;
    bool up = true;
    int32_t countdown = 0;  // updates left until the next auto-repeat
};

// Who hears of every named key freshly pressed.
class LastKeyListener {
public:
    virtual ~LastKeyListener() = default;
    virtual void NoteLastKey(int32_t key) = 0;
};

class KeyboardManager {
public:
    // Allegro's key codes run from 0 to 226.
    static constexpr int32_t kKeyCodeCount = 227;
    static constexpr int32_t kRepeatDelay = 30;

    struct CharPair {
        char unshifted = 0;
        char shifted = 0;
    };
    using CharTable = std::array<CharPair, kKeyCodeCount>;
    using KeyTable = NamedList<KeyRecord>;

    KeyboardManager();
    KeyboardManager(const KeyboardManager&) = delete;
    KeyboardManager& operator=(const KeyboardManager&) = delete;

    // One update of the named keys (also the shift, control and caps-lock
    // states) and of the actions.
    void UpdateKeys(const ALLEGRO_KEYBOARD_STATE& state);
    void UpdateActions(const ALLEGRO_KEYBOARD_STATE& state);

    KeyRecord* FindKey(const std::string& name);
    KeyRecord* FindAction(const std::string& name);
    // The first named key whose first key code is `code` (so -1 finds "NONE").
    KeyRecord* FindKeyByCode(int32_t code);

    KeyTable& GetActionTable() { return actionTable_; }
    const CharTable& GetCharTable() const { return charTable_; }

    // The character a key types under the current shift and caps-lock
    // states: letters come out shifted when shift and caps lock differ, the
    // other typing keys when shift is held. 0 for keys that type nothing and
    // for codes outside the table (the GUI's last key starts at -1).
    char CharacterFor(int32_t code) const;

    // A key that went down again before its release reached the manager
    // (the platform merged the two): it reads as released, so the next
    // update sees it freshly pressed. Actions are not touched.
    void RestartKey(int32_t code);

    // Makes every action read as neither pressed nor held, so that a key held
    // across the reset gives no fresh press afterwards.
    void ResetActions();

    void EnablePlayerInput() { playerInputEnabled_ = true; }
    void DisablePlayerInput() { playerInputEnabled_ = false; }
    bool IsPlayerInputEnabled() const { return playerInputEnabled_; }

    // Set while a text box holds the keyboard: the keys typed there are
    // text, and the player's actions (walking, jumping, ...) read none of them.
    void SetTextFocus(bool held) { textFocus_ = held; }
    bool HasTextFocus() const { return textFocus_; }

    bool IsShiftDown() const { return shiftDown_; }
    bool IsCapsLockOn() const { return capsLock_; }
    bool IsControlDown() const { return controlDown_; }

    // Told the key code of every named key freshly pressed (the GUI keeps
    // it as its last key); null for nobody. The listener outlives the
    // manager or is taken out first.
    void SetLastKeyListener(LastKeyListener* listener) noexcept { lastKeyListener_ = listener; }

    // Keys that type a character; only they auto-repeat.
    static bool IsTypingKey(int32_t code);

private:
    void BuildKeyTable();
    void BuildActionTable();
    void BuildCharTable();
    void AddRecord(KeyTable& table, const std::string& name, int32_t key1, int32_t key2);
    void UpdateKeyTable(KeyTable& table, const ALLEGRO_KEYBOARD_STATE& state);
    void UpdateRecord(KeyRecord& record, bool down, bool isKeyTable);

    bool playerInputEnabled_ = true;
    bool textFocus_ = false;
    int32_t repeatDelay_ = kRepeatDelay;
    KeyTable keyTable_;
    KeyTable actionTable_;
    CharTable charTable_{};
    bool shiftDown_ = false;
    bool capsLock_ = false;
    bool controlDown_ = false;
    LastKeyListener* lastKeyListener_ = nullptr;
};

// "KeyboardManager_SetPlayerInputState", "KeyboardManager_AttachScript",
// "KeyboardManager_DetachScript" and "CFG_SetKey" (KeyboardBindings.cpp).
// They act on the engine record's keyboard manager.
ScriptRows KeyboardScriptRows();
