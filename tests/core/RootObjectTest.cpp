/*
 * Tests the base object kinds. Every RootObject takes its id from one counter shared across all
 * kinds. A copy keeps the type but gets a new id, and assignment keeps the target's id. RootEntity
 * starts active, and its IfActive wrappers forward to the virtual Update, Draw and Render only
 * while active. GetPositionChecked calls GetPosition only when all three outputs are non-null, and
 * the base GetPosition warns with the entity's type and writes the origin.
 */
#include "core/RootObject.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A plain object kind, as the many RootObject-only classes are.
struct Plain : RootObject {
    explicit Plain(uint32_t code = 0) { type = code; }
};

// An entity that counts which of its operations ran.
struct CountingEntity : RootEntity {
    CountingEntity() { type = 2300; }
    void Update() override { ++updates; }
    void Draw(BitmapWrapper*, Camera*) override { ++draws; }
    void Render(BitmapWrapper*, Camera*) override { ++renders; }
    int updates = 0;
    int draws = 0;
    int renders = 0;
};

struct PositionedEntity : RootEntity {
    void GetPosition(int32_t* x, int32_t* y, int32_t* z) override {
        ++calls;
        *x = 1;
        *y = 2;
        *z = 3;
    }
    int calls = 0;
};

TEST(RootObject, IdsCountUpAcrossAllKindsAndTypeStartsAtZero) {
    // The objects are of two different kinds yet get consecutive ids, so the counter is not kept
    // per class.
    Plain first;
    CountingEntity second;
    Plain third(10);
    EXPECT_EQ(second.GetId(), first.GetId() + 1);
    EXPECT_EQ(third.GetId(), second.GetId() + 1);
    EXPECT_EQ(first.GetType(), 0u);
    EXPECT_EQ(second.GetType(), 2300u);
    EXPECT_EQ(third.GetType(), 10u);
}

TEST(RootObject, ACopyKeepsTheTypeButNeverTheId) {
    Plain original(2100);
    // Copy construction takes a fresh, later id but copies the type.
    Plain copy(original);
    EXPECT_EQ(copy.GetType(), 2100u);
    EXPECT_GT(copy.GetId(), original.GetId());

    Plain target(7);
    const uint32_t targetId = target.GetId();
    // Copy assignment copies the type 2100 but leaves the target's id in place.
    target = original;
    EXPECT_EQ(target.GetType(), 2100u);
    EXPECT_EQ(target.GetId(), targetId);
}

TEST(RootEntity, BaseOperationsAreInertAndNotDrawn) {
    // A base entity starts active with draw depth -1, and its operations run with null bitmap and
    // camera while printing nothing.
    RootEntity entity;
    EXPECT_TRUE(entity.IsActive());
    EXPECT_EQ(entity.GetDrawDepth(), -1);
    testsupport::OutputCapture capture;
    entity.ReleaseResources();
    entity.UpdateIfActive();
    entity.DrawIfActive(nullptr, nullptr);
    entity.RenderIfActive(nullptr, nullptr);
    EXPECT_EQ(capture.Stderr(), "");
}

TEST(RootEntity, WrappersCallTheOperationsOnlyWhileActive) {
    CountingEntity entity;
    entity.UpdateIfActive();
    entity.DrawIfActive(nullptr, nullptr);
    entity.RenderIfActive(nullptr, nullptr);
    EXPECT_EQ(entity.updates, 1);
    EXPECT_EQ(entity.draws, 1);
    EXPECT_EQ(entity.renders, 1);

    // Deactivation stops all three wrappers, so the counts stay at 1.
    entity.Deactivate();
    entity.UpdateIfActive();
    entity.DrawIfActive(nullptr, nullptr);
    entity.RenderIfActive(nullptr, nullptr);
    EXPECT_EQ(entity.updates, 1);
    EXPECT_EQ(entity.draws, 1);
    EXPECT_EQ(entity.renders, 1);

    // SetActive(true) and Activate both restart the wrappers.
    entity.SetActive(true);
    entity.UpdateIfActive();
    EXPECT_EQ(entity.updates, 2);
    entity.SetActive(false);
    entity.Activate();
    entity.DrawIfActive(nullptr, nullptr);
    EXPECT_EQ(entity.draws, 2);
}

// CountingEntity does not override GetPosition, so the base version warns with type 2300 and
// overwrites the 9s with zeros.
TEST(RootEntity, MissingPositionFunctionWarnsWithTheTypeAndGivesOrigin) {
    CountingEntity entity;
    int32_t x = 9, y = 9, z = 9;
    testsupport::OutputCapture capture;
    entity.GetPositionChecked(&x, &y, &z);
    EXPECT_EQ(capture.Stderr(), "Warning:  Entity of type 2300 does not have a position function\n");
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 0);
}

TEST(RootEntity, CheckedPositionNeedsAllThreeOutputs) {
    PositionedEntity entity;
    int32_t x = 0, y = 0, z = 0;
    // A null in any of the three outputs makes the checked call skip GetPosition entirely.
    entity.GetPositionChecked(&x, nullptr, &z);
    entity.GetPositionChecked(nullptr, &y, &z);
    entity.GetPositionChecked(&x, &y, nullptr);
    EXPECT_EQ(entity.calls, 0);
    entity.GetPositionChecked(&x, &y, &z);
    EXPECT_EQ(entity.calls, 1);
    EXPECT_EQ(x + y + z, 6);
}

// Unlike the IfActive wrappers, the position query ignores the active flag.
TEST(RootEntity, InactiveEntityStillAnswersItsPosition) {
    PositionedEntity entity;
    entity.Deactivate();
    int32_t x = 0, y = 0, z = 0;
    entity.GetPositionChecked(&x, &y, &z);
    EXPECT_EQ(entity.calls, 1);
}

}  // namespace
