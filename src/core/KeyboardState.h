#pragma once
// Keeping an Allegro keyboard state in step with key events.
//
// The handlers apply each key event to the loop's keyboard state instead of
// reading the live state: events are handled a little after they happen, and
// by then the live state may already show the next key down or this one up
// again. Fast typing would then lose or double keys. Applying the events in
// order gives every update the keyboard exactly as that event left it.

#include <allegro5/allegro.h>

// Marks a key as down or up; codes outside Allegro's range are ignored.
inline void SetKeyDown(ALLEGRO_KEYBOARD_STATE& state, int keycode, bool down) {
    if (keycode <= 0 || keycode >= ALLEGRO_KEY_MAX) return;
    const unsigned int bit = 1u << (keycode % 32);
    unsigned int& word = state.__key_down__internal__[keycode / 32];
    word = down ? (word | bit) : (word & ~bit);
}

// Applies a key-down or key-up event; other events change nothing.
inline void ApplyKeyEvent(ALLEGRO_KEYBOARD_STATE& state, const ALLEGRO_EVENT& event) {
    if (event.type == ALLEGRO_EVENT_KEY_DOWN) SetKeyDown(state, event.keyboard.keycode, true);
    if (event.type == ALLEGRO_EVENT_KEY_UP) SetKeyDown(state, event.keyboard.keycode, false);
}

// All keys up: the window lost the keyboard, and the releases that follow
// will not reach it.
inline void ReleaseAllKeys(ALLEGRO_KEYBOARD_STATE& state) {
    for (unsigned int& word : state.__key_down__internal__) word = 0;
}
