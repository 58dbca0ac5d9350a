#include "core/TimerManager.h"

#include <limits>
#include <memory>

void TimerManager::AddTimer(std::string_view name, int32_t start) {
    timers_.Add(name, std::make_unique<int32_t>(start));
}

int32_t TimerManager::GetTimer(std::string_view name) const {
    const int32_t* counter = timers_.Find(name);
    return counter != nullptr ? *counter : kMissingTimer;
}

void TimerManager::DelTimer(std::string_view name) { timers_.Remove(name); }

void TimerManager::TickAll() {
    // A counter started near the top of the range stops there rather than
    // overflowing into the negative.
    for (int32_t* counter = timers_.First(); counter != nullptr; counter = timers_.GetNext()) {
        if (*counter < std::numeric_limits<int32_t>::max()) ++*counter;
    }
}
