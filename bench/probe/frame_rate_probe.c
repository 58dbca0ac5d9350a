/* A measuring aid, loaded with LD_PRELOAD into the game: watches the frames
 * shown (each al_flip_display) and, after the first 120 (start-up and the
 * first map's loading), writes one line to standard error every 60 frames:
 *   frames <shown> seconds <elapsed> longest_gap_ms <gap> late <count>
 * counted from the end of the warm-up. A frame is late when more than one
 * and a half ticks (25 ms) passed since the one before: at 60 ticks a
 * second that is a dropped frame. bench/crowd_frame_rate.sh uses it. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static double Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

void al_flip_display(void) {
    static void (*real)(void) = NULL;
    static long flips = 0;
    static double start = 0.0;
    static double last = 0.0;
    static double longest = 0.0;
    static long late = 0;
    if (real == NULL) real = (void (*)(void))dlsym(RTLD_NEXT, "al_flip_display");
    if (real != NULL) real();
    const double now = Now();
    ++flips;
    if (flips == 120) {
        start = now;
        last = now;
        return;
    }
    if (flips < 120) return;
    const double gap = now - last;
    last = now;
    if (gap > longest) longest = gap;
    if (gap > 0.025) ++late;
    const long shown = flips - 120;
    if (shown % 60 == 0) {
        fprintf(stderr, "frames %ld seconds %.3f longest_gap_ms %.1f late %ld\n", shown, now - start, longest * 1000.0,
                late);
    }
}
