// The sanitizer build's leak report runs when the test program exits. By then
// the OpenGL libraries have already unloaded the graphics driver (Mesa's
// llvmpipe under Xvfb) with dlclose, so a leak inside the driver is reported
// with frames in "<unknown module>" and the suppressions by library name in
// tests/lsan.supp cannot match it. Whether the driver leaves such a block
// behind varies between machines and driver builds.
//
// The test program therefore keeps every library it loaded mapped until it
// exits: this definition of dlclose, in the executable, comes first in the
// symbol lookup of every library (the sanitizer runtime's own dlclose and the
// C library's included), so the driver's frames still name their library at
// the report. Unloading a library early is only a memory saving; nothing in
// the tests depends on it.

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_KEEP_LIBRARIES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_KEEP_LIBRARIES 1
#endif
#endif

#if defined(VANTREL_KEEP_LIBRARIES)
extern "C" int dlclose(void* /*handle*/) { return 0; }
#endif
