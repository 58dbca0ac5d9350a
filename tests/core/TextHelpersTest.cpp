/*
 * Checks the text and geometry helpers against fixed tables of inputs and expected outputs.
 * Wildcard substitution runs case by case under a scoped trace of each input's first 40
 * characters. A broken token is checked for both its empty result and its stderr line. Formatting,
 * point-in-rectangle, overlap, distance and float comparison get small direct checks, with edges,
 * corners and extreme integers included so boundary handling is pinned down.
 */
#include "core/Geometry.h"
#include "core/TextHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

// The INT_MAX and INT_MIN cases cover both ends of the 32-bit range, including the negative end,
// whose magnitude has no positive int to mirror it.
TEST(TextHelpers, IntToString) {
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(120), "120");
    EXPECT_EQ(IntToString(-5), "-5");
    EXPECT_EQ(IntToString(INT_MAX), "2147483647");
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
}

// The list `two` names "<A>" twice, so the expected "first" shows that lookup stops at the
// earliest matching pair. An unknown token or an empty "<>" becomes "INVALID", and with no pairs
// at all "<NONE>" becomes "FAIL". The 300-character name shows the output is not cut to a fixed
// buffer.
TEST(TextHelpers, SubstituteWildcards) {
    const WildcardList kit = MakeWildcardList("<Name>", "Kit");
    const WildcardList two = MakeWildcardList("<A>", "first", "<B>", "second", "<A>", "shadowed");
    const std::string longName(300, 'k');
    struct Case {
        std::string text;
        WildcardList pairs;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"<Name> got hurt and collapsed!", kit, "Kit got hurt and collapsed!"},
        {"Then <Name> left.", kit, "Then Kit left."},
        {"<Name><Name>", kit, "KitKit"},
        {"<Who> fell", kit, "INVALID fell"},
        {"<A> and <B>", two, "first and second"},  // the first pair of a name wins
        {"a > b", kit, "a > b"},                   // '>' outside a token is text
        {"<>", kit, "INVALID"},
        {"", kit, ""},
        {"<NONE> <Name>", {}, "FAIL INVALID"},  // no pairs: "<NONE>" alone is known
        {"<Name> " + std::string(300, '.'), MakeWildcardList("<Name>", longName),
         longName + " " + std::string(300, '.')},  // far past 255 characters
    };
    // ASSERT_TRUE returns from the whole test on an empty result, so *result is never read from an
    // empty optional; any remaining cases are then skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::optional<std::string> result = SubstituteWildcards(c.text, c.pairs);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

// Each text has a '<' with no closing '>': in the middle, at the very end, or after a name. The
// capture is made inside the loop, so each text must produce exactly that one stderr line naming
// the whole string.
TEST(TextHelpers, BrokenWildcardIsReportedAndGivesNoResult) {
    for (const std::string text : {"a<b", "<Name> then <", "<Name"}) {
        testsupport::OutputCapture capture;
        EXPECT_EQ(SubstituteWildcards(text, MakeWildcardList("<Name>", "Kit")), std::nullopt);
        EXPECT_EQ(capture.Stderr(), "Broken wildcard detected in string " + text + "\n");
    }
}

// "%d" giving "d" and "100%" giving "100" show that a '%' not starting %i or %s is dropped while
// the following character stays. "%s" with a null pointer yields nothing, and the 400-character
// argument shows the result is not truncated.
TEST(TextHelpers, FormatString) {
    EXPECT_EQ(FormatString("%s has %i", "x", 3), "x has 3");
    EXPECT_EQ(FormatString("%d"), "d");
    EXPECT_EQ(FormatString("100%"), "100");
    EXPECT_EQ(FormatString("%%i", 7), "7");  // the first '%' is dropped, the second starts "%i"
    EXPECT_EQ(FormatString("%i/%i HP", -4, 120), "-4/120 HP");
    EXPECT_EQ(FormatString("%s and %s", std::string("one")), "one and ");  // no argument left: nothing
    EXPECT_EQ(FormatString("%s", static_cast<const char*>(nullptr)), "");
    const std::string longText(400, 'z');
    EXPECT_EQ(FormatString("[%s]", longText), "[" + longText + "]");
}

// Points on x=10, x=30, y=20 and y=40 expect true and points one unit past any edge expect false,
// so both bounds are inclusive. The arguments are the point first, then the two corners.
TEST(Geometry, IsPointWithinRectIncludesEdgesAndCorners) {
    struct Case {
        int32_t px, py;
        bool inside;
    };
    // The rectangle (10, 20) to (30, 40).
    const std::vector<Case> cases = {
        {20, 30, true},  {10, 20, true},  {30, 40, true},  {10, 40, true},  {30, 25, true},
        {9, 30, false},  {31, 30, false}, {20, 19, false}, {20, 41, false}, {-20, -30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        EXPECT_EQ(IsPointWithinRect(c.px, c.py, 10, 20, 30, 40), c.inside);
    }
}

// Each case goes through both the RectRecord form and the eight-coordinate form, which must agree.
// Touching edges and a single shared corner count as overlap. The cross case fails any check that
// only looks for a corner of one rectangle inside the other.
TEST(Geometry, RectsOverlap) {
    struct Case {
        RectRecord a, b;
        bool overlap;
    };
    const RectRecord base{0, 0, 10, 10};
    const std::vector<Case> cases = {
        {base, {10, 0, 20, 10}, true},    // shared vertical edge
        {base, {0, 10, 10, 20}, true},    // shared horizontal edge
        {base, {10, 10, 20, 20}, true},   // shared corner
        {base, {11, 0, 20, 10}, false},   // one pixel apart
        {base, {2, 2, 5, 5}, true},       // b inside a
        {{2, 2, 5, 5}, base, true},       // a inside b
        {{-5, 3, 15, 6}, {3, -5, 6, 15}, true},  // a cross: no corner inside the other
        {base, {5, 20, 8, 30}, false},    // x ranges overlap, y ranges do not
        {base, {-10, -10, -1, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.x1 << "," << c.b.y1 << "," << c.b.x2 << "," << c.b.y2);
        EXPECT_EQ(RectRecordsOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(RectsOverlap(c.a.x1, c.a.y1, c.a.x2, c.a.y2, c.b.x1, c.b.y1, c.b.x2, c.b.y2), c.overlap);
    }
}

// The 3-4-5 triangle from (1,2) to (4,6) gives exactly 5. CompareFloats takes two pointers and
// returns -1, 0 or 1, in the manner of a qsort comparator.
TEST(Geometry, DistanceAndFloatComparison) {
    EXPECT_FLOAT_EQ(DistanceBetween(1.0f, 2.0f, 4.0f, 6.0f), 5.0f);
    EXPECT_FLOAT_EQ(DistanceBetween(3.0f, 3.0f, 3.0f, 3.0f), 0.0f);
    const float low = 1.5f, high = 2.5f;
    EXPECT_EQ(CompareFloats(&low, &high), -1);
    EXPECT_EQ(CompareFloats(&high, &low), 1);
    EXPECT_EQ(CompareFloats(&low, &low), 0);
}
