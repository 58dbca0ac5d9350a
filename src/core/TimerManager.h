#pragma once
// Named counters that advance by one per world tick, for scripts that measure
// time. They stand still outside the world: on the title screen, during
// transitions and in combat.

#include "core/NamedList.h"
#include "core/script/ScriptRows.h"

#include <cstdint>
#include <string_view>

class TimerManager {
public:
    // What a read gives for a name that is not stored.
    static constexpr int32_t kMissingTimer = -700;

    TimerManager() = default;
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    // Appends a counter; a second counter of the same name is found only
    // after the first is deleted.
    void AddTimer(std::string_view name, int32_t start);
    // The first counter of that name, or kMissingTimer.
    int32_t GetTimer(std::string_view name) const;
    // Removes the first counter of that name.
    void DelTimer(std::string_view name);
    // One world tick: every counter goes up by one.
    void TickAll();

private:
    NamedList<int32_t> timers_{4, true};
};

// The three TimerManager_ functions (TimerBindings.cpp).
ScriptRows TimerScriptRows();
