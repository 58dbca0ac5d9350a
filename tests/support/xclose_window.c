/* Sends WM_DELETE_WINDOW to the first window with the given title, the way a
 * window manager's close button does, so the program gets its real
 * display-close event. Waits up to the given number of seconds for the
 * window to appear. With --pid, only a window of that process counts, so
 * tests sharing one X display close only their own program's window.
 * Usage: xclose_window [--pid PID] TITLE [SECONDS]
 * Exit status: 0 sent, 1 no such window, 2 no X display. */

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Allegro may set only the EWMH title (_NET_WM_NAME, UTF-8), so both the
 * old and the new title property are compared. */
static int has_title(Display *dpy, Window w, const char *title) {
    char *name = NULL;
    int match = 0;
    if (XFetchName(dpy, w, &name) && name) {
        match = strcmp(name, title) == 0;
        XFree(name);
    }
    if (match) return 1;
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    Atom net_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    if (XGetWindowProperty(dpy, w, net_name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        match = strlen(title) == items && memcmp(data, title, items) == 0;
        XFree(data);
    }
    return match;
}

/* The process id the window's owner published (_NET_WM_PID), or -1. */
static long window_pid(Display *dpy, Window w) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char *data = NULL;
    long pid = -1;
    Atom net_pid = XInternAtom(dpy, "_NET_WM_PID", False);
    if (XGetWindowProperty(dpy, w, net_pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data) {
        if (items == 1 && format == 32) pid = (long)*(unsigned long *)data;
        XFree(data);
    }
    return pid;
}

static long wanted_pid = -1;

/* Other programs' windows come and go while the tree is walked (tests run
 * games side by side on one X display): a window gone between the listing
 * and a question about it is skipped, not a reason to exit, which is what
 * Xlib's own handler does. */
static int ignore_error(Display *dpy, XErrorEvent *error) {
    (void)dpy;
    (void)error;
    return 0;
}

static Window find_window(Display *dpy, Window root, const char *title) {
    Window parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    if (has_title(dpy, root, title) && (wanted_pid < 0 || window_pid(dpy, root) == wanted_pid)) return root;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = find_window(dpy, children[i], title);
    if (children) XFree(children);
    return found;
}

int main(int argc, char **argv) {
    if (argc >= 3 && strcmp(argv[1], "--pid") == 0) {
        wanted_pid = atol(argv[2]);
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        fprintf(stderr, "usage: %s [--pid PID] TITLE [SECONDS]\n", argv[0]);
        return 2;
    }
    double seconds = argc > 2 ? atof(argv[2]) : 0.0;
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) return 2;
    XSetErrorHandler(ignore_error);
    Window w = 0;
    for (double waited = 0.0;; waited += 0.05) {
        w = find_window(dpy, DefaultRootWindow(dpy), argv[1]);
        if (w || waited >= seconds) break;
        usleep(50000);
    }
    if (!w) {
        XCloseDisplay(dpy);
        return 1;
    }
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XFlush(dpy);
    XCloseDisplay(dpy);
    return 0;
}
