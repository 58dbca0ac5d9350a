#include "platform/GraphicsDriverPreload.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>
#include <system_error>

// Where Mesa's loader looks for drivers when LIBGL_DRIVERS_PATH is not set;
// the build names this system's folder.
#ifndef VANTREL_DRI_DRIVER_DIR
#define VANTREL_DRI_DRIVER_DIR "/usr/lib/dri"
#endif

namespace {

constexpr const char* kVendorLibrary = "libGLX_mesa.so.0";
constexpr const char* kDriverFile = "swrast_dri.so";

// Opens without binding anything into the program; the handles stay open on
// purpose, since the window's driver is the same library.
bool OpenLibrary(const std::string& file) { return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr; }

int OpenLibraries(const GraphicsDriverFiles& files) {
    int opened = OpenLibrary(files.vendorLibrary) ? 1 : 0;
    for (const std::string& driver : files.driverCandidates) {
        if (OpenLibrary(driver)) return opened + 1;
    }
    return opened;
}

}  // namespace

GraphicsDriverFiles FindGraphicsDriverFiles(const char* driversPath, const std::string& defaultFolder) {
    GraphicsDriverFiles files{kVendorLibrary, {}};
    std::string_view folders = driversPath != nullptr ? driversPath : "";
    while (!folders.empty()) {
        const size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        if (!folder.empty()) files.driverCandidates.push_back(std::string(folder) + "/" + kDriverFile);
        folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
    }
    if (files.driverCandidates.empty()) files.driverCandidates.push_back(defaultFolder + "/" + kDriverFile);
    return files;
}

std::string DefaultGraphicsDriverFolder() { return VANTREL_DRI_DRIVER_DIR; }

bool ShouldPreloadGraphicsDriver(const char* display) { return display != nullptr && display[0] != '\0'; }

GraphicsDriverPreload::~GraphicsDriverPreload() { Finish(); }

void GraphicsDriverPreload::Start() {
    if (started_ || !ShouldPreloadGraphicsDriver(std::getenv("DISPLAY"))) return;
    started_ = true;
    const GraphicsDriverFiles files =
        FindGraphicsDriverFiles(std::getenv("LIBGL_DRIVERS_PATH"), DefaultGraphicsDriverFolder());
    try {
        worker_ = std::thread([this, files] { opened_ = OpenLibraries(files); });
    } catch (const std::system_error&) {
        // No thread to spare: the window loads the driver itself, as before.
    }
}

int GraphicsDriverPreload::Finish() {
    if (worker_.joinable()) worker_.join();
    return opened_;
}
