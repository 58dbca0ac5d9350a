#pragma once
// A synthetic keyboard state for driving the keyboard manager without a real
// keyboard: Allegro keeps one bit per key code in the state's bit field.

#include <allegro5/allegro.h>

#include <initializer_list>

namespace keyboardtest {

inline void SetKey(ALLEGRO_KEYBOARD_STATE& state, int code, bool down = true) {
    const unsigned int bit = 1u << (code % 32);
    unsigned int& word = state.__key_down__internal__[code / 32];
    word = down ? (word | bit) : (word & ~bit);
}

inline ALLEGRO_KEYBOARD_STATE StateWith(std::initializer_list<int> codes) {
    ALLEGRO_KEYBOARD_STATE state{};
    for (int code : codes) SetKey(state, code);
    return state;
}

}  // namespace keyboardtest
