// The relay program's command line: help and unreadable arguments end it at
// once with its usage; nothing else is started.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One command line and what it must produce: its exit status, and whether the usage line is
// expected on standard output (help) or on standard error (rejected arguments).
struct CommandCase {
    std::vector<std::string> arguments;
    int exitCode;
    bool usageOnStdout;
};

TEST(RelayProgramTest, HelpAndUnreadableArgumentsPrintTheUsageAndStartNoServer) {
    // The cases cover both help spellings, help after valid arguments, a non-number port, a
    // negative one, 65536 just past the port range, a zero second number, a non-number third,
    // trailing letters, a value too big for any integer type, and a fifth argument.
    const CommandCase cases[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{"32004", "8", "--help"}, 0, true},
        {{"port"}, 2, false},
        {{"-5"}, 2, false},
        {{"65536"}, 2, false},
        {{"32004", "0"}, 2, false},
        {{"32004", "8", "ten"}, 2, false},
        {{"32004x"}, 2, false},
        {{"99999999999999999999999"}, 2, false},
        {{"32004", "8", "0", "127.0.0.1", "extra"}, 2, false},
    };
    testsupport::TempDir dir;
    for (const CommandCase& c : cases) {
        std::vector<std::string> argv{VANTREL_RELAY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // The 10 second limit matters: a relay that began serving instead of exiting would run
        // until killed, which timedOut then reports.
        const testsupport::ProcessResult result = testsupport::RunProcess(argv, dir.path(), 10.0);
        const std::string shown = testing::PrintToString(c.arguments);
        EXPECT_FALSE(result.timedOut) << shown;
        EXPECT_EQ(result.exitCode, c.exitCode) << shown;
        const std::string& usage = c.usageOnStdout ? result.out : result.err;
        // rfind with start position 0 is a starts-with test, so the usage must be the very first
        // text written.
        EXPECT_EQ(usage.rfind("usage: ", 0), 0u) << shown << "\n" << usage;
        // The server's start line must not appear, so not even a brief start happened before the
        // exit.
        EXPECT_EQ(result.out.find("Relay server on"), std::string::npos) << shown;
    }
}

}  // namespace
