#include "core/EngineGlobals.h"

#include <algorithm>

EngineGlobals* EngineGlobals::Instance() noexcept {
    static EngineGlobals record;
    return &record;
}

EngineGlobals::~EngineGlobals() {
    // Managers hold Allegro resources that must go before Allegro's own
    // atexit shut-down; main releases them. Anything still here at process
    // exit is left to the operating system rather than destroyed too late.
    owned_.clear();
    (void)display.release();
    (void)eventQueue.release();
    (void)timer.release();
}

bool EngineGlobals::Destroy(const void* object) {
    if (object == nullptr) return false;
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [object](const OwnedObject& o) { return o.object == object; });
    if (it == owned_.end()) return false;
    OwnedObject victim = *it;
    owned_.erase(it);
    victim.destroy(victim.object);
    return true;
}

void EngineGlobals::ReleaseOwned() {
    // One at a time from the back: a destructor may look at the record.
    while (!owned_.empty()) {
        OwnedObject victim = owned_.back();
        owned_.pop_back();
        victim.destroy(victim.object);
    }
}

void EngineGlobals::FlushEvents() {
    if (eventQueue) al_flush_event_queue(eventQueue.get());
    inputFlushed = true;
}

void EngineGlobals::Reset() {
    ReleaseOwned();
    // Moving a fresh record in destroys the Allegro objects through their
    // handles and puts every other field back to its default.
    const ProcessCounters kept = counters;
    static_cast<EngineData&>(*this) = EngineData{};
    counters = kept;
}

uint32_t NextUniqueId() noexcept { return ++EngineGlobals::Instance()->counters.lastObjectId; }
