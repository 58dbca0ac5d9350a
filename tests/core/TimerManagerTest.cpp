/*
 * Checks the named tick counters and their Lua bindings. A counter is added with a start value,
 * each TickAll adds one to every counter, and GetTimer answers the sentinel kMissingTimer (-700)
 * for an unknown name. The binding fixture gives the shared engine record a manager and registers
 * the timer functions into the Lua state, so scripts read the same counters the C++ side ticks.
 * The last test removes that manager to reach the functions' failure path.
 */
#include "core/TimerManager.h"
#include "support/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace {

// Three ticks take "t" from 5 to 8 and "u" from -2 to 1, so a negative start counts up in the same
// way.
TEST(TimerManagerTest, CountersAdvanceOncePerTick) {
    TimerManager timers;
    timers.AddTimer("t", 5);
    timers.AddTimer("u", -2);
    for (int tick = 0; tick < 3; ++tick) timers.TickAll();
    EXPECT_EQ(timers.GetTimer("t"), 8);
    EXPECT_EQ(timers.GetTimer("u"), 1);
    EXPECT_EQ(timers.GetTimer("missing"), TimerManager::kMissingTimer);
    EXPECT_EQ(timers.GetTimer("missing"), -700);
}

// Two counters share the name "t", and reads and DelTimer act on the one added first. After one
// tick the read gives 2. Deleting that counter uncovers the second at 101, which shows TickAll
// advanced the duplicate as well.
TEST(TimerManagerTest, DuplicatesReadAndDeleteTheFirst) {
    TimerManager timers;
    timers.AddTimer("t", 1);
    timers.AddTimer("t", 100);
    timers.TickAll();
    EXPECT_EQ(timers.GetTimer("t"), 2);
    timers.DelTimer("t");
    EXPECT_EQ(timers.GetTimer("t"), 101) << "the second counter ticked too";
    timers.DelTimer("t");
    timers.DelTimer("t");  // nothing left: no effect
    EXPECT_EQ(timers.GetTimer("t"), -700);
}

// Starting one below the int32 maximum, the first tick reaches the top and the second leaves it
// there rather than wrapping to the negative end.
TEST(TimerManagerTest, CounterStopsAtTheTopOfTheRange) {
    TimerManager timers;
    timers.AddTimer("t", std::numeric_limits<int32_t>::max() - 1);
    timers.TickAll();
    timers.TickAll();
    EXPECT_EQ(timers.GetTimer("t"), std::numeric_limits<int32_t>::max());
}

class TimerBindingsTest : public testsupport::ScriptTest {
protected:
    // g().Own takes the unique_ptr. The pointer it returns is stored both in the engine record,
    // where the bindings look, and in `timers`, so the test can tick the same object directly.
    void SetUp() override {
        ScriptTest::SetUp();
        timers = g().timerManager = g().Own(std::make_unique<TimerManager>());
        testsupport::RegisterFamilies(L, {TimerScriptRows()});
    }

    TimerManager* timers = nullptr;
};

// select('#', ...) counts a call's return values, so a == 0 shows AddTimer returns nothing to Lua.
// The starts 5.9 and -3.9 truncate toward zero to 5 and -3, and three ticks then give 8 and 0.
TEST_F(TimerBindingsTest, ScriptsAddReadAndDeleteTimers) {
    EXPECT_EQ(RunCapturing(R"(
        a = select('#', TimerManager_AddTimer("t", 5.9))
        TimerManager_AddTimer("neg", -3.9)
    )"),
              "");
    EXPECT_EQ(Number("a"), 0);
    for (int tick = 0; tick < 3; ++tick) timers->TickAll();
    EXPECT_EQ(RunCapturing(R"(
        t = TimerManager_GetTimer("t")
        neg = TimerManager_GetTimer("neg")
        TimerManager_DelTimer("t")
        gone = TimerManager_GetTimer("t")
    )"),
              "");
    EXPECT_EQ(Number("t"), 8);
    EXPECT_EQ(Number("neg"), 0);
    EXPECT_EQ(Number("gone"), -700);
}

// Wrapping each call in select('#', ...) lets results == 0 confirm that a failed call also returns
// nothing. Too few arguments, too many, a nil name and a table name all take the failure path.
TEST_F(TimerBindingsTest, WrongListsPrintTheirLines) {
    struct Case {
        const char* call;
        const char* line;
    };
    const Case cases[] = {
        {"TimerManager_AddTimer('t')", "TimerManager AddTimer:  Failed, invalid argument list\n"},
        {"TimerManager_AddTimer(nil, 1)", "TimerManager AddTimer:  Failed, invalid argument list\n"},
        {"TimerManager_GetTimer()", "TimerManager GetTimer:  Failed, invalid argument list\n"},
        {"TimerManager_GetTimer('t', 1)", "TimerManager GetTimer:  Failed, invalid argument list\n"},
        {"TimerManager_DelTimer()", "TimerManager DelTimer:  Failed, invalid argument list\n"},
        {"TimerManager_DelTimer({})", "TimerManager DelTimer:  Failed, invalid argument list\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunCapturing(std::string("results = select('#', ") + c.call + ")"), c.line) << c.call;
        EXPECT_EQ(Number("results"), 0) << c.call;
    }
}

// The manager is destroyed and the record's pointer cleared, in that order. After that, even
// well-formed AddTimer and GetTimer calls print the invalid-list line and return no values.
TEST_F(TimerBindingsTest, WithoutTimerManagerFunctionsFailCleanly) {
    g().Destroy(timers);
    g().timerManager = nullptr;
    EXPECT_EQ(RunCapturing("TimerManager_AddTimer('t', 1) r = select('#', TimerManager_GetTimer('t'))"),
              "TimerManager AddTimer:  Failed, invalid argument list\n"
              "TimerManager GetTimer:  Failed, invalid argument list\n");
    EXPECT_EQ(Number("r"), 0);
}

}  // namespace
