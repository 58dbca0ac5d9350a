#pragma once
// What a mode switch is asked to do. A requester fills the record's request
// and raises the transitionRequested flag; the running transition reads it
// when it leaves the old mode and enters the new one (world/Transition.h).

#include <cstdint>
#include <optional>
#include <string>

// The game's three modes, as the request stores them.
enum TransitionMode : int32_t {
    kModeWorld = 0,
    kModeCombat = 1,
    kModeTitle = 2,
};

struct TransitionRequest {
    int32_t currentMode = kModeWorld;  // the mode being left; written by the mode entered
    int32_t targetMode = kModeWorld;
    bool holdMap = false;  // leaving the world keeps the map; entering reloads nothing
    std::optional<std::string> mapName;
    bool placed = false;  // a map script already put the player at the target
    std::optional<std::string> entityName;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    bool entityMode = false;  // true: on the named entity; false: at x, y, z

    void Clear() { *this = TransitionRequest{}; }
};
