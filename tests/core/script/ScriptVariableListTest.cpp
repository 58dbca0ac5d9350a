/*
 * Exercises ScriptVariableList on its own, with no Lua involved. A stored number reads back
 * truncated toward zero, held at 32-bit float precision and clamped to the int32 range, with NaN
 * reading 0. A missing name reads kMissingInt (-100) or a null text. Each entry holds either a
 * number or a text, and a Set of the other kind switches it. Set on a missing name adds nothing,
 * and duplicate names resolve to the first entry.
 */
#include "core/script/ScriptVariableList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// stored is what goes in through AddInt or SetInt, and read is what GetInt must return.
struct NumberCase {
    const char* label;
    double stored;
    int32_t read;
};

class ScriptVariableNumberTest : public ::testing::TestWithParam<NumberCase> {};

// Both the add path and the change path are run with the same value, so a rule kept by only one of
// them fails.
TEST_P(ScriptVariableNumberTest, ReadsTruncatedTowardZeroAndClamped) {
    ScriptVariableList list;
    list.AddInt("n", GetParam().stored);
    EXPECT_EQ(list.GetInt("n"), GetParam().read);
    // The same rule holds after a change.
    list.SetInt("n", GetParam().stored);
    EXPECT_EQ(list.GetInt("n"), GetParam().read);
}

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Worked example: 1e20 lies past int32, so it reads kIntMax, and -1e300 reads kIntMin. -100 stored
// explicitly reads back as -100, the same as the missing value.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptVariableNumberTest,
    ::testing::Values(NumberCase{"Positive", 2.7, 2}, NumberCase{"Negative", -2.7, -2},
                      NumberCase{"Minus100IsAValueToo", -100.0, -100},
                      // Held as a 32-bit float: 2^24 + 1 is not representable.
                      NumberCase{"FloatPrecision", 16777217.0, 16777216}, NumberCase{"Huge", 1e20, kIntMax},
                      NumberCase{"HugeNegative", -1e20, kIntMin}, NumberCase{"BeyondFloat", 1e300, kIntMax},
                      NumberCase{"BeyondFloatNegative", -1e300, kIntMin},
                      NumberCase{"Infinity", std::numeric_limits<double>::infinity(), kIntMax},
                      NumberCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 0}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST(ScriptVariableListTest, MissingNamesReadMinus100AndNull) {
    ScriptVariableList list;
    list.AddInt("Quest", 3);
    EXPECT_EQ(list.GetInt("never"), ScriptVariableList::kMissingInt);
    EXPECT_EQ(list.GetInt("never"), -100);
    EXPECT_EQ(list.GetString("never"), nullptr);
    // Names are case-sensitive.
    EXPECT_EQ(list.GetInt("quest"), -100);
}

TEST(ScriptVariableListTest, KindsConvertBothWays) {
    ScriptVariableList list;
    list.AddString("name", "Marzipel");
    ASSERT_NE(list.GetString("name"), nullptr);
    EXPECT_EQ(*list.GetString("name"), "Marzipel");
    // Reading a text as a number gives 0, not the -100 a missing name gives.
    EXPECT_EQ(list.GetInt("name"), 0) << "a text variable reads 0, not the missing value";

    EXPECT_TRUE(list.SetInt("name", 7.9));
    EXPECT_EQ(list.GetInt("name"), 7);
    // After SetInt the entry holds only the number, so its text is gone.
    EXPECT_EQ(list.GetString("name"), nullptr);

    EXPECT_TRUE(list.SetString("name", "again"));
    EXPECT_EQ(*list.GetString("name"), "again");
    EXPECT_EQ(list.GetInt("name"), 0);

    // Replacing one text with another keeps only the new one.
    EXPECT_TRUE(list.SetString("name", "x"));
    EXPECT_EQ(*list.GetString("name"), "x");
    EXPECT_EQ(list.Count(), 1);
}

TEST(ScriptVariableListTest, SettingAMissingNameAddsNothing) {
    ScriptVariableList list;
    EXPECT_FALSE(list.SetInt("ghost", 1));
    EXPECT_FALSE(list.SetString("ghost", "boo"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetInt("ghost"), -100);
    list.Delete("ghost");  // nothing to delete: no effect
    EXPECT_EQ(list.Count(), 0);
}

// The second add with the same name is kept as a separate entry behind the first. Each Delete
// removes one entry, the first match.
TEST(ScriptVariableListTest, DuplicatesFindTheFirstAndDeleteOneAtATime) {
    ScriptVariableList list;
    list.AddInt("x", 1);
    list.AddString("x", "second");
    EXPECT_EQ(list.GetInt("x"), 1);
    EXPECT_EQ(list.GetString("x"), nullptr);

    EXPECT_TRUE(list.SetInt("x", 5));  // changes the first only
    list.Delete("x");
    ASSERT_NE(list.GetString("x"), nullptr);
    EXPECT_EQ(*list.GetString("x"), "second");
    list.Delete("x");
    EXPECT_EQ(list.GetInt("x"), -100);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
