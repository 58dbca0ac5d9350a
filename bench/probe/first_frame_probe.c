/* A measuring aid, loaded with LD_PRELOAD into the game: writes one line,
 * "first frame <seconds>", with the wall-clock time of the first
 * al_flip_display (the first frame shown), and passes every call on.
 * bench/start_and_close_times.sh uses it to time start to first frame. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

void al_flip_display(void) {
    static void (*real)(void) = NULL;
    static int shown = 0;
    if (real == NULL) real = (void (*)(void))dlsym(RTLD_NEXT, "al_flip_display");
    if (real != NULL) real();
    if (!shown) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        fprintf(stderr, "first frame %ld.%09ld\n", (long)now.tv_sec, now.tv_nsec);
        shown = 1;
    }
}
