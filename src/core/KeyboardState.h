#pragma once
// Keeping an Allegro keyboard state in step with key events.
//
// The handlers apply each key event to the loop's keyboard state instead of
// reading the live state: events are handled a little after they happen, and
// by then the live state may already show the next key down or this one up
// again. Fast typing would then lose or double keys. Applying the events in
// order gives every update the keyboard exactly as that event left it.

#include <allegro5/allegro.h>

#include <array>

// True when the state holds the key down; codes outside Allegro's range are
// never down.
inline bool IsKeyDown(const ALLEGRO_KEYBOARD_STATE& state, int keycode) {
    return keycode > 0 && keycode < ALLEGRO_KEY_MAX && al_key_down(&state, keycode);
}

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

// Tells a key typed again from a key held down. Allegro takes a release
// followed within a few milliseconds by a press of the same key for the
// system's auto-repeat: it reports neither, only a repeated character. Real
// auto-repeat starts after the system's repeat delay, hundreds of
// milliseconds after the press; a repeated character that comes sooner after
// the key's last press is that key typed again.
class KeyPressClock {
public:
    static constexpr double kRetypeWindow = 0.1;  // seconds

    // A key-down event: the key's last press.
    void NotePress(const ALLEGRO_EVENT& event) {
        const int code = event.keyboard.keycode;
        if (code > 0 && code < ALLEGRO_KEY_MAX) lastPress_[static_cast<std::size_t>(code)] = event.any.timestamp;
    }

    // True for a repeated character that is a new press of its key; the key's
    // last press moves to it.
    bool IsRetype(const ALLEGRO_EVENT& event) {
        if (event.type != ALLEGRO_EVENT_KEY_CHAR || !event.keyboard.repeat) return false;
        const int code = event.keyboard.keycode;
        if (code <= 0 || code >= ALLEGRO_KEY_MAX) return false;
        double& last = lastPress_[static_cast<std::size_t>(code)];
        if (last <= 0.0 || event.any.timestamp - last >= kRetypeWindow) return false;
        last = event.any.timestamp;
        return true;
    }

private:
    std::array<double, ALLEGRO_KEY_MAX> lastPress_{};  // 0: never pressed
};
