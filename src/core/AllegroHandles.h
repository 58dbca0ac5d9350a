#pragma once
// Owning handles for the Allegro objects the engine creates, so that each is
// destroyed exactly once and only when it exists (destroying a null event
// queue aborts inside Allegro).

#include <allegro5/allegro.h>

#include <memory>

struct AllegroDisplayDeleter {
    void operator()(ALLEGRO_DISPLAY* d) const noexcept { al_destroy_display(d); }
};
struct AllegroEventQueueDeleter {
    void operator()(ALLEGRO_EVENT_QUEUE* q) const noexcept { al_destroy_event_queue(q); }
};
struct AllegroTimerDeleter {
    void operator()(ALLEGRO_TIMER* t) const noexcept { al_destroy_timer(t); }
};
struct AllegroBitmapDeleter {
    void operator()(ALLEGRO_BITMAP* b) const noexcept { al_destroy_bitmap(b); }
};

using AllegroDisplayPtr = std::unique_ptr<ALLEGRO_DISPLAY, AllegroDisplayDeleter>;
using AllegroEventQueuePtr = std::unique_ptr<ALLEGRO_EVENT_QUEUE, AllegroEventQueueDeleter>;
using AllegroTimerPtr = std::unique_ptr<ALLEGRO_TIMER, AllegroTimerDeleter>;
using AllegroBitmapPtr = std::unique_ptr<ALLEGRO_BITMAP, AllegroBitmapDeleter>;
