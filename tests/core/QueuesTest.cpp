/*
 * Tests two pointer queues. GenericQueue is first-in first-out, and TimeQueue gives each entry a
 * duration in ticks and a hold flag. Tick charges elapsed time to the head, pops it once used up,
 * and carries any overshoot to the next entry, with at most one pop per tick. Both queues delete
 * their data only after SetOwnsData(true), and never delete an item they have handed back. Counted
 * bumps g_destroyed in its destructor, so each test sees exactly how many objects a queue deleted.
 */
#include "core/Queues.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reset by the fixture before each test. Stack Counteds also bump it when they go out of scope, so
// each check runs while the test's own objects are still alive.
int g_destroyed = 0;

struct Counted {
    explicit Counted(int id_) : id(id_) {}
    ~Counted() { ++g_destroyed; }
    int id;
};

class QueuesTest : public ::testing::Test {
protected:
    void SetUp() override { g_destroyed = 0; }
};

}  // namespace

TEST_F(QueuesTest, GenericQueueIsFirstInFirstOut) {
    GenericQueue<Counted> queue;
    // Pop and Peek on an empty queue both give null, and Push returns the queue so calls chain.
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.Peek(), nullptr);
    Counted a(1), b(2);
    queue.Push("A", &a).Push("B", &b);
    EXPECT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.Peek(), &a);
    EXPECT_EQ(queue.Pop(), &a);
    EXPECT_EQ(queue.Pop(), &b);
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queue.GetCount(), 0);
}

// A queue that does not own its data leaves its pointers alone on Clear and on destruction. Here
// the queue dies with `kept` still inside, and the count stays 0.
TEST_F(QueuesTest, ClearDestroysDataOnlyWhenTheQueueOwnsIt) {
    Counted kept(1);
    {
        GenericQueue<Counted> borrowing;
        borrowing.Push("X", &kept);
        borrowing.Clear();
        EXPECT_EQ(borrowing.GetCount(), 0);
        EXPECT_EQ(borrowing.Peek(), nullptr);
        borrowing.Push("X", &kept);
    }
    EXPECT_EQ(g_destroyed, 0);

    // Once it owns its data, Clear deletes both objects it held.
    GenericQueue<Counted> owning;
    owning.SetOwnsData(true);
    owning.Push("X", new Counted(2));
    owning.Push("X", new Counted(3));
    owning.Clear();
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(owning.GetCount(), 0);
}

TEST_F(QueuesTest, AnOwningQueueReleasesItsDataWhenDestroyedButNotWhatItHandedOut) {
    std::unique_ptr<Counted> popped;
    {
        GenericQueue<Counted> owning;
        owning.SetOwnsData(true);
        owning.Push("X", new Counted(1));
        owning.Push("X", new Counted(2));
        owning.Push("X", new Counted(3));
        // The popped object now belongs to the caller and is held in a unique_ptr. When the queue
        // is destroyed, it deletes only the two it still held.
        popped.reset(owning.Pop());
        EXPECT_EQ(g_destroyed, 0);
    }
    EXPECT_EQ(g_destroyed, 2);
    ASSERT_NE(popped, nullptr);
    EXPECT_EQ(popped->id, 1);
}

TEST_F(QueuesTest, PushAndPopAreVirtual) {
    // The override is reached through a base reference, which shows that Push dispatches
    // virtually. It forwards to the base, so the queue still stores the data.
    struct Recording : GenericQueue<Counted> {
        std::vector<std::string> names;
        GenericQueue& Push(std::string_view name, Counted* data) override {
            names.emplace_back(name);
            return GenericQueue<Counted>::Push(name, data);
        }
    };
    Recording recording;
    GenericQueue<Counted>& base = recording;
    Counted a(1);
    base.Push("Hello", &a);
    EXPECT_EQ(recording.names, (std::vector<std::string>{"Hello"}));
}

// Each case: entries (duration, hold) and the ticks' elapsed values; the
// expectation is, per tick, which entry is current (its index) and whether
// the tick popped it.
TEST_F(QueuesTest, TimeQueueTicksExpireTheHeadAndCarryTheOvershoot) {
    struct Entry {
        int32_t duration;
        bool hold;
    };
    struct Step {
        int32_t elapsed;
        int returned;  // index of the entry returned, -1 for null
        bool popped;
    };
    struct Case {
        std::string label;
        std::vector<Entry> entries;
        std::vector<Step> steps;
    };
    // Trace of "3 and 5 ticked by 4": 4 against 3 pops the first entry and charges the overshoot
    // of 1 to the second, leaving 4 of its 5. Three ticks of 1 then return it unpopped, and the
    // fourth pops it. A held entry is returned but never popped, even after INT_MAX.
    const std::vector<Case> cases = {
        {"duration 0 expires on the first tick and charges the next", {{0, false}, {2, false}},
         {{1, 0, true}, {1, 1, true}, {1, -1, false}}},
        {"duration 1 expires on the first tick", {{1, false}}, {{1, 0, true}, {1, -1, false}}},
        {"duration n is current for n ticks", {{3, false}, {1, false}},
         {{1, 0, false}, {1, 0, false}, {1, 0, true}, {1, 1, true}}},
        {"3 and 5 ticked by 4 leaves the second 4 ticks",
         {{3, false}, {5, false}},
         {{4, 0, true}, {1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, true}}},
        {"an overshoot shortens the next entry", {{1, false}, {2, false}, {4, false}},
         {{3, 0, true}, {1, 1, true}, {1, 2, false}}},
        {"a held entry never expires", {{2, true}, {1, false}},
         {{1, 0, false}, {1, 0, false}, {1, 0, false}, {INT_MAX, 0, false}, {INT_MAX, 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TimeQueue<Counted> queue;
        // The values are owned here because this queue does not own its data; they outlive each
        // tick's checks.
        std::vector<std::unique_ptr<Counted>> values;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            values.push_back(std::make_unique<Counted>(static_cast<int>(i)));
            queue.Push("X", c.entries[i].duration, values.back().get(), c.entries[i].hold);
        }
        EXPECT_EQ(queue.GetCount(), static_cast<int32_t>(c.entries.size()));
        int step = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("tick " + std::to_string(++step));
            // Starting `popped` at true shows that a tick really writes false.
            bool popped = true;
            Counted* value = queue.Tick(s.elapsed, popped);
            EXPECT_EQ(value == nullptr ? -1 : value->id, s.returned);
            EXPECT_EQ(popped, s.popped);
        }
    }
}

TEST_F(QueuesTest, TimeQueuePopTakesTheHeldHeadAndTheNextStartsFresh) {
    TimeQueue<Counted> queue;
    Counted held(0), next(1);
    // The held head survives ten ticks. Pop then removes it without charging anything to "Next",
    // which lasts its full 2 ticks and pops on the second.
    queue.Push("Hold", 5, &held, true);
    queue.Push("Next", 2, &next, false);
    bool popped = false;
    for (int i = 0; i < 10; ++i) queue.Tick(1, popped);
    EXPECT_EQ(queue.Pop(), &held);
    EXPECT_EQ(queue.GetCount(), 1);
    // An explicit pop charges nothing to the next entry: it lasts its 2 ticks.
    EXPECT_EQ(queue.Tick(1, popped), &next);
    EXPECT_FALSE(popped);
    EXPECT_EQ(queue.Tick(1, popped), &next);
    EXPECT_TRUE(popped);
    EXPECT_EQ(queue.Pop(), nullptr);
}

TEST_F(QueuesTest, TimeQueueOnEmptyGivesNullAndNotPopped) {
    TimeQueue<Counted> queue;
    bool popped = true;
    EXPECT_EQ(queue.Tick(1, popped), nullptr);
    EXPECT_FALSE(popped);
    EXPECT_EQ(queue.Pop(), nullptr);
}

TEST_F(QueuesTest, OwningTimeQueueDestroysWhatItStillHolds) {
    std::unique_ptr<Counted> expired;
    {
        TimeQueue<Counted> queue;
        queue.SetOwnsData(true);
        // The first tick pops A, whose duration is 1, and hands it to the caller. Clear then
        // deletes B and the held C. D, pushed afterwards, is deleted with the queue, bringing the
        // total to 3.
        queue.Push("A", 1, new Counted(1), false);
        queue.Push("B", 5, new Counted(2), false);
        queue.Push("C", 5, new Counted(3), true);
        bool popped = false;
        expired.reset(queue.Tick(1, popped));
        ASSERT_TRUE(popped);
        EXPECT_EQ(g_destroyed, 0) << "an expired head belongs to the caller";
        queue.Clear();
        EXPECT_EQ(g_destroyed, 2);
        EXPECT_EQ(queue.GetCount(), 0);
        queue.Push("D", 5, new Counted(4), false);
    }
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_EQ(expired->id, 1);
}
