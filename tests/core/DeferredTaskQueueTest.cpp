#include "core/DeferredTaskQueue.h"

#include "core/EngineGlobals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Each task appends its first argument to the vector whose address is its
// second argument, so a test sees which tasks ran and in what order.
void Record(std::intptr_t id, std::intptr_t log, std::intptr_t) {
    reinterpret_cast<std::vector<std::intptr_t>*>(log)->push_back(id);
}

// Sleeps rather than computes: the budget is wall time, so a task that only
// waits must still use it up.
void SleepThenRecord(std::intptr_t id, std::intptr_t log, std::intptr_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    Record(id, log, 0);
}

class DeferredTaskQueueTest : public ::testing::Test {
protected:
    void AddRecord(std::intptr_t id, const void* owner = nullptr) {
        queue.Add(1.0f, Record, id, reinterpret_cast<std::intptr_t>(&ran), 0, owner);
    }
    EngineGlobals engine;
    DeferredTaskQueue queue{engine};
    std::vector<std::intptr_t> ran;
};

struct BudgetCase {
    const char* label;
    double budget;
    bool force;
    std::vector<std::intptr_t> expected;
};

class DeferredTaskBudgetTest : public DeferredTaskQueueTest,
                               public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(DeferredTaskBudgetTest, RunsTasksWhileBudgetAboveThreshold) {
    for (std::intptr_t id = 1; id <= 3; ++id) AddRecord(id);
    queue.RunWithBudget(GetParam().budget, GetParam().force);
    EXPECT_EQ(ran, GetParam().expected);
    EXPECT_EQ(queue.Count(), 3 - static_cast<int>(GetParam().expected.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, DeferredTaskBudgetTest,
                         ::testing::Values(BudgetCase{"AmpleBudgetRunsAll", 0.05, false, {1, 2, 3}},
                                           BudgetCase{"SmallBudgetRunsNone", 0.02, false, {}},
                                           BudgetCase{"ThresholdIsStrict", 0.03, false, {}},
                                           BudgetCase{"TickSpareTimeRunsNone", 0.01666, false, {}},
                                           BudgetCase{"ForcedRunsExactlyOne", 0.0, true, {1}},
                                           BudgetCase{"ForcedNegativeBudgetRunsOne", -1.0, true, {1}},
                                           BudgetCase{"ForceAddsNothingAfterARun", 0.05, true, {1, 2, 3}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(DeferredTaskQueueTest, ElapsedWallTimeIsChargedAndLastTaskMayOverrun) {
    // 0.05 s budget, a first task of 25 ms leaves less than 0.03 s: the
    // second does not start.
    for (std::intptr_t id = 1; id <= 3; ++id)
        queue.Add(0.0f, SleepThenRecord, id, reinterpret_cast<std::intptr_t>(&ran), 25);
    queue.RunWithBudget(0.05, false);
    EXPECT_EQ(ran, (std::vector<std::intptr_t>{1}));
    EXPECT_EQ(queue.Count(), 2);
}

TEST_F(DeferredTaskQueueTest, EmptyQueueIgnoresForce) {
    queue.RunWithBudget(0.0, true);
    EXPECT_EQ(queue.Count(), 0);
}

TEST_F(DeferredTaskQueueTest, RemovingAnOwnersTasksLeavesTheOthersInOrder) {
    int chunkA = 0;
    int chunkB = 0;
    AddRecord(1, &chunkA);
    AddRecord(2, &chunkB);
    AddRecord(3, &chunkA);
    AddRecord(4, nullptr);
    queue.RemoveTasksOf(&chunkA);
    queue.RemoveTasksOf(nullptr);  // tasks without an owner belong to nobody
    EXPECT_EQ(queue.Count(), 2);
    queue.RunWithBudget(1.0, false);
    EXPECT_EQ(ran, (std::vector<std::intptr_t>{2, 4}));
}

TEST_F(DeferredTaskQueueTest, PopFrontAndClearDropTasksUnrun) {
    for (std::intptr_t id = 1; id <= 3; ++id) AddRecord(id);
    queue.PopFront();
    queue.RunWithBudget(0.0, true);
    EXPECT_EQ(ran, (std::vector<std::intptr_t>{2}));
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    queue.PopFront();  // harmless on an empty queue
    queue.RunWithBudget(1.0, true);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(DeferredTaskQueueTest, ArgumentsCarryFullAddresses) {
    // An address above 4 GiB must arrive whole.
    static std::vector<std::intptr_t> seen;
    seen.clear();
    const std::intptr_t wide = static_cast<std::intptr_t>(0x7ffe12345678LL);
    queue.Add(0.0f, [](std::intptr_t a, std::intptr_t b, std::intptr_t c) { seen = {a, b, c}; }, wide, -1, wide + 8);
    queue.RunWithBudget(0.0, true);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{wide, -1, wide + 8}));
}

// A task that clears the queue while it runs must not take a second task
// with it or touch freed memory.
std::vector<std::intptr_t>* g_reentrantLog = nullptr;
DeferredTaskQueue* g_reentrantQueue = nullptr;
void ClearQueueTask(std::intptr_t id, std::intptr_t, std::intptr_t) {
    g_reentrantLog->push_back(id);
    g_reentrantQueue->Clear();
    g_reentrantQueue->Add(0.0f, Record, 9, reinterpret_cast<std::intptr_t>(g_reentrantLog), 0);
}

TEST_F(DeferredTaskQueueTest, TaskMayChangeTheQueueWhileRunning) {
    g_reentrantLog = &ran;
    g_reentrantQueue = &queue;
    queue.Add(0.0f, ClearQueueTask, 1, 0, 0);
    AddRecord(2);
    queue.RunWithBudget(1.0, false);
    EXPECT_EQ(ran, (std::vector<std::intptr_t>{1, 9}));
    EXPECT_EQ(queue.Count(), 0);
}

TEST(DeferredTaskQueueLifetimeTest, TheEngineRecordForgetsADestroyedQueue) {
    EngineGlobals engine;
    auto queue = std::make_unique<DeferredTaskQueue>(engine);
    engine.taskQueue = queue.get();
    { DeferredTaskQueue other(engine); }  // another queue's end changes nothing
    EXPECT_EQ(engine.taskQueue, queue.get());
    queue.reset();
    EXPECT_EQ(engine.taskQueue, nullptr);
}

}  // namespace
