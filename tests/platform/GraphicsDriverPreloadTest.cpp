#include "platform/GraphicsDriverPreload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The driver is looked for where Mesa's loader looks: every folder the
// variable names, in order, and the system's folder only when it names none.
TEST(GraphicsDriverPreloadTest, DriverCandidatesFollowTheLoadersSearchPath) {
    struct Case {
        const char* driversPath;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, {"/sys/dri/swrast_dri.so"}},
        {"", {"/sys/dri/swrast_dri.so"}},
        {":", {"/sys/dri/swrast_dri.so"}},
        {"/opt/mesa", {"/opt/mesa/swrast_dri.so"}},
        {"/a:/b", {"/a/swrast_dri.so", "/b/swrast_dri.so"}},
        {"::/a::/b:", {"/a/swrast_dri.so", "/b/swrast_dri.so"}},
    };
    for (const Case& c : cases) {
        const GraphicsDriverFiles files = FindGraphicsDriverFiles(c.driversPath, "/sys/dri");
        EXPECT_EQ(files.driverCandidates, c.expected) << (c.driversPath != nullptr ? c.driversPath : "(unset)");
        EXPECT_EQ(files.vendorLibrary, "libGLX_mesa.so.0");
    }
}

TEST(GraphicsDriverPreloadTest, OnlyAnXDisplayIsWorthAPreload) {
    EXPECT_FALSE(ShouldPreloadGraphicsDriver(nullptr));
    EXPECT_FALSE(ShouldPreloadGraphicsDriver(""));
    EXPECT_TRUE(ShouldPreloadGraphicsDriver(":99"));
}

// On this system's own paths the preload opens the vendor library and the
// driver; finishing again, or starting a second time, changes nothing.
TEST(GraphicsDriverPreloadTest, PreloadOpensTheSystemsDriverOnce) {
    const char* display = std::getenv("DISPLAY");
    if (!ShouldPreloadGraphicsDriver(display)) GTEST_SKIP() << "no X display";
    const GraphicsDriverFiles files = FindGraphicsDriverFiles(std::getenv("LIBGL_DRIVERS_PATH"), DefaultGraphicsDriverFolder());
    bool driverThere = false;
    for (const std::string& driver : files.driverCandidates) driverThere |= std::filesystem::exists(driver);
    if (!driverThere) GTEST_SKIP() << "no Mesa software driver on this system";

    GraphicsDriverPreload preload;
    preload.Start();
    EXPECT_EQ(preload.Finish(), 2);
    preload.Start();
    EXPECT_EQ(preload.Finish(), 2);
}

}  // namespace
