/*
 * Checks how ParseCommandLine reads argv into the engine's settings and what it prints to standard
 * error. Each row of a table holds arguments with the expected width, height, outgoing name, music
 * flag, local path and printed lines. One parameterized test runs every row with output captured.
 * A separate test checks the flags that the switches set, and LocalPathFromProgramPath is tested
 * on its own for short and missing program paths.
 */
#include "core/CommandLine.h"
#include "core/EngineGlobals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// In each row, label becomes the test's name and argv begins with the program path. The other
// fields are the settings and lines expected after parsing; without options the width is 800 and
// the height is 600.
struct CommandLineCase {
    const char* label;
    std::vector<const char*> argv;
    int width;
    int height;
    std::optional<std::string> outgoingName;
    bool noMusic;
    std::string localPath;
    std::vector<std::string> lines;  // standard error, in order
};

class CommandLineTest : public testsupport::EngineTest,
                        public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, SetsRecordAndPrintsLines) {
    const CommandLineCase& c = GetParam();
    testsupport::OutputCapture capture;
    // argc is taken from the vector's size, and the vector holds no closing null entry.
    ParseCommandLine(static_cast<int>(c.argv.size()), c.argv.data(), g());
    // Comparing the whole list of lines makes both the order and the number of printed lines
    // count.
    EXPECT_EQ(testsupport::Lines(capture.Stderr()), c.lines);
    EXPECT_EQ(g().screenWidth, c.width);
    EXPECT_EQ(g().screenHeight, c.height);
    EXPECT_EQ(g().outgoingName, c.outgoingName);
    EXPECT_EQ(g().noMusic, c.noMusic);
    EXPECT_EQ(g().localPath, c.localPath);
}

// Every row expects this line first, even with no arguments.
const std::string kHeader = "Received the following command line arguments:";

// An option takes the next argument as its value, and that argument is still read as an option
// itself, so -w -h 5 gives width 0 from atoi and then height 5. A -w without a value is skipped,
// and repeats apply in order so the last one wins. Matching is exact and case-sensitive, and an
// oversized width clamps to the int maximum. -GUITrace and -nonetwork print no line. The lambda
// turns each row's label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"NoArguments", {"game"}, 800, 600, std::nullopt, false, "", {kHeader, "Set Local Path to "}},
        CommandLineCase{"WidthLastIsIgnored",
                        {"./game", "-w"},
                        800,
                        600,
                        std::nullopt,
                        false,
                        "./",
                        {kHeader, "Set Local Path to ./"}},
        CommandLineCase{"WidthAndHeight",
                        {"/opt/v/game", "-w", "1024", "-h", "768"},
                        1024,
                        768,
                        std::nullopt,
                        false,
                        "/opt/v/",
                        {kHeader, "Width set to:1024", "Height set to:768", "Set Local Path to /opt/v/"}},
        // The value after "-n" takes its own turn as an option.
        CommandLineCase{"NameValueIsAlsoAnOption",
                        {"game", "-n", "-nomusic"},
                        800,
                        600,
                        std::string("-nomusic"),
                        true,
                        "",
                        {kHeader, "Outgoing name set to -nomusic", "Set Local Path to "}},
        // "-w -h 5": "-h" is the width's value (atoi gives 0) and then an option itself.
        CommandLineCase{"ValueComparedAsOption",
                        {"game", "-w", "-h", "5"},
                        0,
                        5,
                        std::nullopt,
                        false,
                        "",
                        {kHeader, "Width set to:0", "Height set to:5", "Set Local Path to "}},
        CommandLineCase{"RepeatedOptionAppliesTwice",
                        {"game", "-w", "640", "-w", "320", "-f", "-f"},
                        320,
                        600,
                        std::nullopt,
                        false,
                        "",
                        {kHeader, "Width set to:640", "Width set to:320", "Forcing memory mode", "Forcing memory mode",
                         "Set Local Path to "}},
        CommandLineCase{"UnknownAndCaseMismatchIgnored",
                        {"game", "-W", "100", "--w", "-NOMUSIC", "x"},
                        800,
                        600,
                        std::nullopt,
                        false,
                        "",
                        {kHeader, "Set Local Path to "}},
        CommandLineCase{"WindowsPathKeepsSeparator",
                        {"C:\\Game\\client.exe"},
                        800,
                        600,
                        std::nullopt,
                        false,
                        "C:\\Game\\",
                        {kHeader, "Set Local Path to C:\\Game\\"}},
        CommandLineCase{"HugeWidthClamps",
                        {"game", "-w", "99999999999"},
                        2147483647,
                        600,
                        std::nullopt,
                        false,
                        "",
                        {kHeader, "Width set to:2147483647", "Set Local Path to "}},
        CommandLineCase{"AllSwitchesPrintTheirLines",
                        {"game", "-ogl", "-d3d", "-skiptitle", "-GUITrace", "-nonetwork", "-server", "10.1.2.3"},
                        800,
                        600,
                        std::nullopt,
                        false,
                        "",
                        {kHeader, "Forcing OpenGL mode", "Forcing Direct3DInternal mode",
                         "Forcing auto-skip title screen", "Server host set to 10.1.2.3", "Set Local Path to "}}),
    [](const ::testing::TestParamInfo<CommandLineCase>& row) { return std::string(row.param.label); });

class CommandLineFlags : public testsupport::EngineTest {};

// The table has no fields for these flags, so this test checks that each switch sets its own flag
// and that -server takes the next argument as the host.
TEST_F(CommandLineFlags, SwitchesSetTheirFlags) {
    const std::vector<const char*> argv = {"game", "-ogl", "-d3d", "-skiptitle", "-GUITrace", "-nonetwork", "-f",
                                           "-server", "example.invalid"};
    testsupport::OutputCapture capture;
    ParseCommandLine(static_cast<int>(argv.size()), argv.data(), g());
    EXPECT_TRUE(g().openGLMode);
    EXPECT_TRUE(g().direct3DMode);
    EXPECT_TRUE(g().skipTitle);
    EXPECT_TRUE(g().guiTrace);
    EXPECT_TRUE(g().noNetwork);
    EXPECT_TRUE(g().memoryBitmaps);
    EXPECT_EQ(g().serverHost, "example.invalid");
}

// The search for a separator stops before the final character. So dir/sub/ finds the slash after
// dir and gives dir/, while "/" leaves nothing to search.
TEST(LocalPath, ShortOrMissingProgramPathGivesEmpty) {
    EXPECT_EQ(LocalPathFromProgramPath(nullptr), "");
    EXPECT_EQ(LocalPathFromProgramPath(""), "");
    EXPECT_EQ(LocalPathFromProgramPath("/"), "");
    // The last character is never the separator searched for.
    EXPECT_EQ(LocalPathFromProgramPath("a/"), "");
    // A separator at the very start counts, giving just the slash.
    EXPECT_EQ(LocalPathFromProgramPath("/a"), "/");
    EXPECT_EQ(LocalPathFromProgramPath("dir/sub/"), "dir/");
}

}  // namespace
