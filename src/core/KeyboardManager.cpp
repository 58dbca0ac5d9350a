/*
 * Builds two named tables of KeyRecords at construction (the keys known by name and the default
 * actions) plus a code-to-character table, then advances every record once per update call through
 * one state machine in UpdateRecord. UpdateKeys also refreshes shift and control, and a fresh
 * press of the caps-lock key in the key table flips caps lock; both feed CharacterFor. Fresh
 * presses in the key table are reported to the last-key listener. Auto-repeat counts down only for
 * typing keys, so a held non-typing key never repeats. RestartKey and ResetActions push records
 * back to a released state so that later presses are judged afresh.
 */
#include "core/KeyboardManager.h"

#include <memory>
#include <utility>

namespace {

constexpr int32_t kKeyLeftShift = ALLEGRO_KEY_LSHIFT;
constexpr int32_t kKeyRightShift = ALLEGRO_KEY_RSHIFT;
constexpr int32_t kKeyLeftControl = ALLEGRO_KEY_LCTRL;
constexpr int32_t kKeyRightControl = ALLEGRO_KEY_RCTRL;
constexpr int32_t kKeyCapsLock = ALLEGRO_KEY_CAPSLOCK;

struct NamedCode {
    const char* name;
    int32_t code;
};

// The keys known by name apart from letters, digits and function keys, in the
// order the table lists them (lookups return the first match).
constexpr NamedCode kSpecialKeys[] = {
    {"NONE", -1},        {"ARROW_UP", 84},     {"ARROW_RIGHT", 83},  {"ARROW_DOWN", 85},
    {"ARROW_LEFT", 82},  {"LSHIFT", 215},      {"RSHIFT", 216},      {"TILDE", 60},
    {"MINUS", 61},       {"EQUALS", 62},       {"BACKSPACE", 63},    {"TAB", 64},
    {"OPENBRACE", 65},   {"CLOSEBRACE", 66},   {"ENTER", 67},        {"SEMICOLON", 68},
    {"QUOTE", 69},       {"BACKSLASH", 70},    {"COMMA", 72},        {"FULLSTOP", 73},
    {"SLASH", 74},       {"SPACE", 75},        {"INSERT", 76},       {"DELETE", 77},
    {"HOME", 78},        {"PADSLASH", 86},     {"PADASTERISK", 87},  {"PADMINUS", 88},
    {"PADPLUS", 89},     {"PADDELETE", 90},    {"PADENTER", 91},     {"PRINTSCREEN", 92},
    {"PAUSE", 93},       {"LCONTROL", 217},    {"RCONTROL", 218},    {"ALT", 219},
    {"ALTGR", 220},      {"LWINDOWS", 221},    {"RWINDOWS", 222},    {"MENU", 223},
    {"SCROLLLOCK", 224}, {"NUMLOCK", 225},     {"CAPSLOCK", 226},    {"PADEQUALS", 103},
    {"BACKQUOTE", 104},  {"ESCAPE", 59},
};

struct DefaultAction {
    const char* name;
    int32_t key1;
    int32_t key2;
};

// Default bindings, added in this order by BuildActionTable; -1 leaves an action with one key, and
// Buck and Rise share one code, so one key drives both.
constexpr DefaultAction kDefaultActions[] = {
    {"Up", 84, 23},         {"Down", 85, 19},     {"Left", 82, 1},      {"Right", 83, 4},
    {"RunHold", 215, 216},  {"RunToggle", 226, -1}, {"TrotToggle", 20, -1}, {"Jump", 75, -1},
    {"Buck", 26, -1},       {"Rise", 26, -1},     {"Drop", 24, -1},     {"Weapon1", 28, -1},
    {"Weapon2", 29, -1},    {"Weapon3", 30, -1},  {"Weapon4", 31, -1},  {"Weapon5", 32, -1},
    {"Menu", 59, -1},       {"Inventory", 9, -1}, {"Chat", 67, -1},
};

struct Punctuation {
    int32_t code;
    char unshifted;
    char shifted;
};

// The codes are those kSpecialKeys names (60 is TILDE there, typing ` or ~); space types the same
// character either way.
constexpr Punctuation kPunctuation[] = {
    {60, '`', '~'},  {61, '-', '_'},  {62, '=', '+'},  {65, '[', '{'},
    {66, ']', '}'},  {68, ';', ':'},  {69, '\'', '"'}, {70, '\\', '|'},
    {72, ',', '<'},  {73, '.', '>'},  {74, '/', '?'},  {75, ' ', ' '},
};

// Letters, digits and pad digits are runs of consecutive codes from these starts, so each code is
// found by offset, e.g. 'C' is kFirstLetter + 2 = 3.
constexpr int32_t kFirstLetter = ALLEGRO_KEY_A;   // 1
constexpr int32_t kLastLetter = ALLEGRO_KEY_Z;    // 26
constexpr int32_t kFirstDigit = ALLEGRO_KEY_0;    // 27
constexpr int32_t kFirstPadDigit = ALLEGRO_KEY_PAD_0;  // 37
constexpr int32_t kFirstFunctionKey = ALLEGRO_KEY_F1;  // 47

// The valid index range of charTable_ and of al_key_down: 0 to kKeyCodeCount - 1.
bool InTable(int32_t code) { return code >= 0 && code < KeyboardManager::kKeyCodeCount; }

// Codes outside the table (-1 means "no key") are never down; al_key_down
// itself would read outside its bit field for them.
bool KeyDown(const ALLEGRO_KEYBOARD_STATE& state, int32_t code) {
    return InTable(code) && al_key_down(&state, code);
}

// Only letters follow caps lock in CharacterFor.
bool IsLetter(int32_t code) { return code >= kFirstLetter && code <= kLastLetter; }

}  // namespace

// The three tables are filled in a fixed order; a name lookup returns the first match, so an
// earlier entry wins a clash.
KeyboardManager::KeyboardManager() : keyTable_(4, true), actionTable_(4, true) {
    BuildKeyTable();
    BuildActionTable();
    BuildCharTable();
}

// Codes 1 to 46 are the letters, digits and pad digits; the rest are tilde through backspace, the
// braces and semicolon through space. BACKSPACE counts, so it auto-repeats though it types no
// character, while TAB and ENTER never repeat.
bool KeyboardManager::IsTypingKey(int32_t code) {
    return (code >= 1 && code <= 46) || (code >= 60 && code <= 63) || code == 65 || code == 66 ||
           (code >= 68 && code <= 75);
}

// Every record starts up with a full countdown, so its first down update reads as a fresh press.
void KeyboardManager::AddRecord(KeyTable& table, const std::string& name, int32_t key1, int32_t key2) {
    auto record = std::make_unique<KeyRecord>();
    record->key1 = key1;
    record->key2 = key2;
    record->countdown = repeatDelay_;
    table.Add(name, std::move(record));
}

void KeyboardManager::BuildKeyTable() {
    // A named key is bound to its own code only; the second slot stays -1.
    for (const NamedCode& key : kSpecialKeys) AddRecord(keyTable_, key.name, key.code, -1);
    for (int32_t code = kFirstLetter; code <= kLastLetter; ++code) {
        AddRecord(keyTable_, std::string(1, static_cast<char>('A' + (code - kFirstLetter))), code, -1);
    }
    for (int32_t digit = 0; digit <= 9; ++digit) {
        const std::string text = std::to_string(digit);
        AddRecord(keyTable_, text, kFirstDigit + digit, -1);
        std::string padName = "PAD";
        padName += text;
        // Digit n gives the names "n" and "PADn" with codes kFirstDigit + n and kFirstPadDigit +
        // n; 7 gives 34 and 44.
        AddRecord(keyTable_, padName, kFirstPadDigit + digit, -1);
    }
    for (int32_t n = 1; n <= 12; ++n) {
        std::string name = "F";
        name += std::to_string(n);
        // F1 to F12 take codes 47 to 58.
        AddRecord(keyTable_, name, kFirstFunctionKey + n - 1, -1);
    }
}

void KeyboardManager::BuildActionTable() {
    for (const DefaultAction& action : kDefaultActions) AddRecord(actionTable_, action.name, action.key1, action.key2);
}

void KeyboardManager::BuildCharTable() {
    for (int32_t code = kFirstLetter; code <= kLastLetter; ++code) {
        const int offset = code - kFirstLetter;
        charTable_[code] = {static_cast<char>('a' + offset), static_cast<char>('A' + offset)};
    }
    constexpr char kShiftedDigits[] = ")!@#$%^&*(";
    for (int32_t digit = 0; digit <= 9; ++digit) {
        // The shifted digit is taken from the string by index: 1 gives '!', 0 gives ')'.
        charTable_[kFirstDigit + digit] = {static_cast<char>('0' + digit), kShiftedDigits[digit]};
    }
    // Codes set by none of these loops keep the zero pair, so CharacterFor returns 0 for them.
    for (const Punctuation& p : kPunctuation) charTable_[p.code] = {p.unshifted, p.shifted};
}

KeyRecord* KeyboardManager::FindKey(const std::string& name) { return keyTable_.Find(name); }

KeyRecord* KeyboardManager::FindAction(const std::string& name) { return actionTable_.Find(name); }

KeyRecord* KeyboardManager::FindKeyByCode(int32_t code) {
    for (KeyRecord* record = keyTable_.First(); record != nullptr; record = keyTable_.GetNext()) {
        // Only key1 is compared; each named key's key1 is its own code, and -1 finds NONE because
        // it is listed first.
        if (record->key1 == code) return record;
    }
    return nullptr;
}

char KeyboardManager::CharacterFor(int32_t code) const {
    if (!InTable(code)) return 0;
    const CharPair& pair = charTable_[code];
    // Letters use shift XOR caps lock: caps on with shift held gives 'a'. Other keys follow shift
    // alone.
    const bool shifted = IsLetter(code) ? (shiftDown_ != capsLock_) : shiftDown_;
    return shifted ? pair.shifted : pair.unshifted;
}

void KeyboardManager::RestartKey(int32_t code) {
    // A negative code would match every record whose second slot is -1, which is every named key,
    // so it is ignored.
    if (code < 0) return;
    for (KeyRecord* record = keyTable_.First(); record != nullptr; record = keyTable_.GetNext()) {
        // Going through the up path marks a held match released and sets up, with no listener call
        // or caps-lock flip.
        if (record->key1 == code || record->key2 == code) UpdateRecord(*record, false, true);
    }
}

void KeyboardManager::ResetActions() {
    for (KeyRecord* record = actionTable_.First(); record != nullptr; record = actionTable_.GetNext()) {
        record->pressed = false;
        record->repeat = false;
        record->released = false;
        record->held = false;
        // Clearing up is what suppresses the press: a key still down at the next update lands in
        // the held branch, and a fresh press comes only after it is seen up.
        record->up = false;
        record->countdown = repeatDelay_;
    }
}

void KeyboardManager::UpdateKeys(const ALLEGRO_KEYBOARD_STATE& state) {
    // Either side counts; the modifier keys also advance as ordinary records in keyTable_.
    controlDown_ = KeyDown(state, kKeyLeftControl) || KeyDown(state, kKeyRightControl);
    shiftDown_ = KeyDown(state, kKeyLeftShift) || KeyDown(state, kKeyRightShift);
    UpdateKeyTable(keyTable_, state);
}

// Neither text focus nor the player-input flag is consulted here.
void KeyboardManager::UpdateActions(const ALLEGRO_KEYBOARD_STATE& state) { UpdateKeyTable(actionTable_, state); }

void KeyboardManager::UpdateKeyTable(KeyTable& table, const ALLEGRO_KEYBOARD_STATE& state) {
    // Only the key table notifies the listener and flips caps lock; the address comparison tells
    // which table this is.
    const bool isKeyTable = &table == &keyTable_;
    for (KeyRecord* record = table.First(); record != nullptr; record = table.GetNext()) {
        // Either bound code being down makes the record down; -1 codes never are.
        const bool down = KeyDown(state, record->key1) || KeyDown(state, record->key2);
        UpdateRecord(*record, down, isKeyTable);
    }
}

void KeyboardManager::UpdateRecord(KeyRecord& record, bool down, bool isKeyTable) {
    // Non-typing records never count down, so their countdown stays at repeatDelay_ and repeat
    // never fires.
    const bool typing = IsTypingKey(record.key1);
    if (!down) {
        record.pressed = false;
        record.repeat = false;
        record.released = record.held;
        // released holds for just the first up update after the key was held.
        record.held = false;
        record.up = true;
        record.countdown = repeatDelay_;
        return;
    }
    if (record.up) {
        if (isKeyTable) {
            if (lastKeyListener_ != nullptr) lastKeyListener_->NoteLastKey(record.key1);
            // Caps lock flips once per fresh press, not on every held update.
            if (record.key1 == kKeyCapsLock) capsLock_ = !capsLock_;
        }
        record.pressed = true;
        record.released = false;
        record.repeat = false;
        record.up = false;
        record.held = true;
        // The press update already counts: with a delay of 30 the countdown goes 30 to 29 here,
        // reaching 0 on the 30th down update.
        if (typing && record.countdown > 0) --record.countdown;
        return;
    }
    record.pressed = false;
    record.released = false;
    record.held = true;
    // After a repeat the next one comes sooner: half the initial delay.
    if (record.repeat) {
        record.repeat = false;
        // After that first repeat the countdown restarts at 15 and drops to 14 on the same update,
        // so repeats recur every 15 updates (45, 60, ...).
        record.countdown = repeatDelay_ / 2;
    }
    if (typing && record.countdown > 0) --record.countdown;
    // repeat stays true for exactly one update; the next held update clears it and restarts the
    // countdown above.
    if (record.countdown == 0) record.repeat = true;
}
