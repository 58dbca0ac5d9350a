/*
 * Checks the argument readers used by host functions against a bare Lua state. ClampToInt turns a
 * double into an int32 by truncating toward zero; it maps NaN to 0 and clamps out-of-range values
 * and infinities to the int32 ends. ScriptArgs reads stack values by 1-based index and counts
 * them. It records a failure that later good reads do not clear. ReadText gives an empty optional
 * where ScriptArgs gives an empty text.
 */
#include "core/script/ScriptArgs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

struct IntCase {
    double in;
    int32_t out;
};

class ClampToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ClampToIntTest, TruncatesTowardZeroAndClamps) {
    EXPECT_EQ(ClampToInt(GetParam().in), GetParam().out) << GetParam().in;
}

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// 2147483647.5 truncates to the int32 maximum itself, and 2147483646.9 to one below it, so the
// clamp boundary is checked for an off-by-one.
INSTANTIATE_TEST_SUITE_P(Cases, ClampToIntTest,
                         ::testing::Values(IntCase{2.9, 2}, IntCase{-2.9, -2}, IntCase{-0.5, 0},
                                           IntCase{std::nan(""), 0}, IntCase{1e300, kMax}, IntCase{-1e300, kMin},
                                           IntCase{std::numeric_limits<double>::infinity(), kMax},
                                           IntCase{-std::numeric_limits<double>::infinity(), kMin},
                                           IntCase{2147483647.5, kMax}, IntCase{-2147483648.0, kMin},
                                           IntCase{2147483646.9, 2147483646}));

// The readers on a bare state holding: "12.5", 7, nil, {}, true, "abc".
class ScriptArgsTest : public ::testing::Test {
protected:
    // Six values on the stack at indices 1 to 6; index 3 is nil but still counts as passed.
    void SetUp() override {
        L = luaL_newstate();
        lua_pushstring(L, "12.5");
        lua_pushnumber(L, 7);
        lua_pushnil(L);
        lua_newtable(L);
        lua_pushboolean(L, 1);
        lua_pushstring(L, "abc");
    }
    void TearDown() override { lua_close(L); }
    lua_State* L = nullptr;
};

TEST_F(ScriptArgsTest, CountChecks) {
    ScriptArgs args(L);
    EXPECT_EQ(args.Count(), 6);
    EXPECT_TRUE(args.Exactly(6));
    EXPECT_FALSE(args.Exactly(5));
    EXPECT_TRUE(args.AtLeast(2));
    EXPECT_FALSE(args.AtLeast(7));
    EXPECT_TRUE(args.Has(3));  // a nil that was passed is present
    EXPECT_FALSE(args.Has(7));
    EXPECT_FALSE(args.Has(0));
}

TEST_F(ScriptArgsTest, TextsAcceptStringsAndNumbersOnly) {
    {
        ScriptArgs args(L);
        EXPECT_EQ(args.Text(1), "12.5");
        EXPECT_EQ(args.Text(2), "7");
        EXPECT_EQ(args.Text(6), "abc");
        EXPECT_FALSE(args.Failed());
    }
    // Nil, table and boolean values are refused, as are index 7 past the top, 0 and -1, so
    // negative indices counted from the top are not accepted.
    for (int unusable : {3, 4, 5, 7, 0, -1}) {
        ScriptArgs args(L);
        EXPECT_EQ(args.Text(unusable), "") << unusable;
        EXPECT_TRUE(args.Failed()) << unusable;
        EXPECT_EQ(args.Text(6), "abc");
        EXPECT_TRUE(args.Failed()) << "a later good read does not clear the failure";
    }
    EXPECT_EQ(ReadText(L, 1), "12.5");
    EXPECT_EQ(ReadText(L, 3), std::nullopt);
    EXPECT_EQ(ReadText(L, 4), std::nullopt);
    EXPECT_EQ(ReadText(L, 9), std::nullopt);
}

// The string "12.5" converts to 12.5, and Int truncates it to 12. Any value Lua cannot convert,
// including "abc" at 6, reads as 0, and unlike Text this does not set Failed.
TEST_F(ScriptArgsTest, NumbersKeepLuasConversion) {
    ScriptArgs args(L);
    EXPECT_EQ(args.Number(1), 12.5);
    EXPECT_EQ(args.Int(1), 12);
    EXPECT_EQ(args.Number(2), 7.0);
    for (int other : {3, 4, 5, 6, 7}) {
        EXPECT_EQ(args.Number(other), 0.0) << other;
        EXPECT_EQ(args.Int(other), 0) << other;
    }
    EXPECT_EQ(args.Float(1), 12.5f);
    EXPECT_FALSE(args.Failed());
}

}  // namespace
