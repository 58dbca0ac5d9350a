#include "world/ai/AIPackages.h"

#include "world/ai/AITestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

using aitest::AITest;
using testsupport::OutputCapture;

class AIPackagesTest : public AITest {};

TEST_F(AIPackagesTest, ValueRouterCopiesEachTickOnceLinked) {
    int32_t source = 7, destination = 0;
    AIValueRouter router(g());
    router.Update();  // not linked: nothing
    {
        // The capture scope covers only the two half-null links, so stderr must hold exactly one
        // warning for each, the source one first.
        OutputCapture capture;
        router.SetPointers(nullptr, &destination);
        router.Update();
        router.SetPointers(&source, nullptr);
        EXPECT_EQ(capture.Stderr(),
                  "AIVR:  Warning, Source pointer is NULL\n"
                  "AIVR:  Warning, Destination pointer is NULL\n");
    }
    // Still 0, so neither the unlinked update nor the half-linked one wrote anything.
    EXPECT_EQ(destination, 0);
    router.SetPointers(&source, &destination);
    router.Update();
    EXPECT_EQ(destination, 7);
    // A changed source shows on the next Update, so the router reads it every tick rather than
    // once when linked.
    source = -3;
    router.Update();
    EXPECT_EQ(destination, -3);
}

TEST_F(AIPackagesTest, ValueScaleRouterTruncatesTheScaledValue) {
    const struct {
        int32_t source;
        float scaler;
        int32_t expected;
    } cases[] = {
        {10, 1.0f, 10},  {10, 0.25f, 2},   {7, 1.5f, 10},  {-7, 1.5f, -10},  // toward zero
        {3, 0.0f, 0},    {100, -0.5f, -50},
        {std::numeric_limits<int32_t>::max(), 4.0f, std::numeric_limits<int32_t>::max()},  // held in range
        {5, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        // Destination starts at 12345 so that a case which writes nothing fails, even where 0 is
        // expected.
        int32_t source = c.source, destination = 12345;
        AIValueScaleRouter router(g());
        // A new router scales by 1.0 until SetScaler is called.
        EXPECT_EQ(router.GetScaler(), 1.0f);
        router.SetPointers(&source, &destination);
        router.SetScaler(c.scaler);
        router.Update();
        EXPECT_EQ(destination, c.expected) << c.source << " x " << c.scaler;
    }
}

TEST_F(AIPackagesTest, FrameSetterWritesOnlyTheForcedValues) {
    int32_t frame = 9, direction = 2;
    AIFrameSetter setter(g());
    setter.SetFrame(3, 6);
    setter.Update();  // no addresses yet
    setter.SetPointers(&frame, &direction);
    // -1 for either value means that field is left untouched.
    setter.SetFrame(-1, -1);
    setter.Update();
    EXPECT_EQ(frame, 9);
    EXPECT_EQ(direction, 2);
    setter.SetFrame(4, -1);
    setter.Update();
    EXPECT_EQ(frame, 4);
    EXPECT_EQ(direction, 2);
    setter.SetFrame(-1, 7);
    // Frame is changed after SetFrame(-1, 7), and staying 11 proves the setter did not write it.
    frame = 11;
    setter.Update();
    EXPECT_EQ(frame, 11);
    EXPECT_EQ(direction, 7);
}

TEST_F(AIPackagesTest, AutoScriptRunsItsScriptWithItsCodeAsTheActiveAIObject) {
    dir.Write("tick.lua",
              "runs = (runs or 0) + 1\n"
              "code = GetScriptCode()\n"
              "kind = AI_GetType()\n");
    AIAutoScriptPackage package(g());
    package.Update();  // no script: nothing runs
    EXPECT_TRUE(IsNil("runs"));
    package.SetScript(Dir() + "tick.lua", 42);
    package.Update();
    package.Update();
    // Two updates give two runs, so the script runs once per Update.
    EXPECT_EQ(Number("runs"), 2);
    EXPECT_EQ(Number("code"), 42);
    EXPECT_EQ(Number("kind"), 1302);
    // During its run the script sees the package as the active AI object, and after Update the
    // manager still points at this package.
    EXPECT_EQ(manager->GetActiveAIObject(), &package);
    package.SetScript(Dir() + "tick.lua", -7);
    package.Update();
    EXPECT_EQ(Number("code"), -7);
}

TEST_F(AIPackagesTest, LinkStatePropertiesAppendsTheSevenStandardAddresses) {
    PackedAddressList addresses;
    PropertyManager* properties = g().propertyManager;
    AIBasePackage::LinkStateProperties(
        addresses, [properties](const std::string& name) { return properties->RoutingFunction("Subject", "", name); });
    // Seven slots in order: four movement booleans, Dimensions, animation direction and timer; an
    // unrouted name still takes its slot as null.
    ASSERT_EQ(addresses.Size(), 7u);
    PackedAddressList::Reader reader(addresses);
    EXPECT_EQ(reader.NextAs<bool>(), &subject.stationary);
    EXPECT_EQ(reader.NextAs<bool>(), &subject.walking);
    EXPECT_EQ(reader.NextAs<bool>(), &subject.trotting);
    EXPECT_EQ(reader.NextAs<bool>(), &subject.running);
    EXPECT_EQ(reader.Next(), nullptr);  // the subject routes no "Dimensions"
    EXPECT_EQ(reader.NextAs<int32_t>(), &subject.animDirection);
    EXPECT_EQ(reader.NextAs<int32_t>(), &subject.animTimer);
    // Whole pointers, and reading on past the end gives null.
    EXPECT_EQ(reader.Next(), nullptr);
    EXPECT_EQ(addresses.At(100), nullptr);
}

TEST_F(AIPackagesTest, MovementStateSetsExactlyTheNamedBoolean) {
    MovementState state{&subject.stationary, &subject.walking, &subject.trotting, &subject.running,
                        &subject.animDirection, &subject.animTimer};
    const struct {
        const char* name;
        bool stationary, walking, trotting, running;
    } cases[] = {
        {"Walking", false, true, false, false}, {"Trotting", false, false, true, false},
        {"Running", false, false, false, true}, {"Standing", true, false, false, false},
        {"Flying", false, false, false, false},
    };
    for (const auto& c : cases) {
        // The timer is set to 30 before each case so that only "Standing" can be seen to zero it;
        // the unknown "Flying" clears all four booleans.
        subject.animTimer = 30;
        AIBasePackage::SetMovementState(state, c.name);
        EXPECT_EQ(subject.stationary, c.stationary) << c.name;
        EXPECT_EQ(subject.walking, c.walking) << c.name;
        EXPECT_EQ(subject.trotting, c.trotting) << c.name;
        EXPECT_EQ(subject.running, c.running) << c.name;
        // Only standing rewinds the animation.
        EXPECT_EQ(subject.animTimer, std::string(c.name) == "Standing" ? 0 : 30) << c.name;
    }
    // Clearing nulls every pointer in the record, so the following set has nowhere to write.
    AIBasePackage::ClearMovementState(state);
    AIBasePackage::SetMovementState(state, "Walking");  // an empty record writes nothing
    EXPECT_EQ(state.walking, nullptr);
}

TEST_F(AIPackagesTest, BasePackageAnswersNoPropertyAndResetsTheRoutedType) {
    AIBasePackage package(g());
    // The type is set to Int first so that the failed lookup's reset to None is visible.
    g().propertyManager->SetType(PropertyType::Int);
    EXPECT_FALSE(package.GetPropertyAddress("Anything").Found());
    EXPECT_EQ(g().propertyManager->GetType(), PropertyType::None);
    EXPECT_TRUE(package.IsEnabled());
    package.Deactivate();
    EXPECT_FALSE(package.IsEnabled());
    package.Activate();
    EXPECT_TRUE(package.IsEnabled());
}

}  // namespace
