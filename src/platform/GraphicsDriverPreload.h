#pragma once
// Loads the system's OpenGL driver libraries on a thread of their own while
// the engine installs the keyboard and builds its script state, so that
// creating the window finds them in memory instead of loading and relocating
// them then (Mesa's driver and the compiler it carries take tens of
// milliseconds to load).
//
// The preload only opens the libraries, privately: it calls nothing in them,
// so the window gets the driver, visual and context the GL library picks as
// it always did; the libraries stay loaded for it. A library that is not
// there is skipped; without an X display nothing is loaded.

#include <string>
#include <thread>
#include <vector>

class GraphicsDriverPreload {
public:
    GraphicsDriverPreload() = default;
    GraphicsDriverPreload(const GraphicsDriverPreload&) = delete;
    GraphicsDriverPreload& operator=(const GraphicsDriverPreload&) = delete;
    // No thread outlives the preload, also when the engine stops before its
    // window.
    ~GraphicsDriverPreload();

    // Starts the preload when there is an X display to draw on and this
    // preload has not run yet.
    void Start();

    // Waits for the preload's thread (at once when none runs). The window is
    // created after it, so the driver is never loaded by two threads at once
    // and no thread is left behind. Returns how many libraries were opened.
    int Finish();

private:
    std::thread worker_;
    bool started_ = false;
    int opened_ = 0;  // written by the worker, read after its join
};

// The files the preload opens: the GL library's Mesa vendor library, and
// the first of the driver candidates that opens. The candidates are the
// software driver in each folder of the search path Mesa's loader uses:
// driversPath (the LIBGL_DRIVERS_PATH variable, folders separated by ':')
// when it names a folder, else defaultFolder. One driver file stands for all
// of Mesa's drivers: they share their code.
struct GraphicsDriverFiles {
    std::string vendorLibrary;
    std::vector<std::string> driverCandidates;
};
GraphicsDriverFiles FindGraphicsDriverFiles(const char* driversPath, const std::string& defaultFolder);

// The drivers' folder of this system's Mesa, as the build found it.
std::string DefaultGraphicsDriverFolder();

// Whether a preload is worth starting for this DISPLAY value.
bool ShouldPreloadGraphicsDriver(const char* display);
