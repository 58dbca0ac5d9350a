/*
 * Checks the script function GN_IsPointWithinRect, which SetUp registers into the test's Lua
 * state. It is tested for closed edges, fractional coordinates and a wrong argument count.
 */
#include "core/GeometryBindings.h"
#include "support/ScriptTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GeometryBindingsTest : public testsupport::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        testsupport::RegisterFamilies(L, {GeometryScriptRows()});
    }
};

TEST_F(GeometryBindingsTest, PointInClosedRectangle) {
    // Edges count as inside. 10.9 and -0.9 are cut toward zero, to 10 and 0, which are both on the
    // edges, so the point is inside. Flooring would give -1 and rounding would give 11, and either
    // would put it outside.
    ASSERT_TRUE(Run("inside = GN_IsPointWithinRect(5, 5, 0, 0, 10, 10)\n"
                    "corner = GN_IsPointWithinRect(10, 0, 0, 0, 10, 10)\n"
                    "outside = GN_IsPointWithinRect(11, 5, 0, 0, 10, 10)\n"
                    "truncated = GN_IsPointWithinRect(10.9, -0.9, 0, 0, 10, 10)\n"));
    EXPECT_EQ(Number("inside"), 1.0);
    EXPECT_EQ(Number("corner"), 1.0);
    EXPECT_EQ(Number("outside"), 0.0);
    EXPECT_EQ(Number("truncated"), 1.0);
}

TEST_F(GeometryBindingsTest, WrongCountPrintsItsLine) {
    testsupport::OutputCapture capture;
    // Five arguments instead of six print the failure line and return no values, so select('#')
    // counts 0.
    ASSERT_TRUE(Run("n = select('#', GN_IsPointWithinRect(1, 2, 3, 4, 5))"));
    EXPECT_EQ(capture.Stderr(), "GN_IsPointWithinRect:  Failed, invalid argument list\n");
    EXPECT_EQ(Number("n"), 0.0);
}

}  // namespace
