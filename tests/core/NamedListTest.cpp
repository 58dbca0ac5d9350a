/*
 * Exercises NamedList, BasicNamedList and NamedValueStack, containers of values stored under names
 * that either own their values or borrow them, chosen by a constructor flag. Global counters
 * record destructions and deleter calls, so a test can see whether a list destroyed a value and by
 * which path. The fixture zeroes them in SetUp and keeps borrowed values in its own pool so they
 * outlive every list. Many tests also drive the cursor through First, Next, GetNext, Last, GetPrev
 * and Current and check how removals and searches move it.
 */
#include "core/NamedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A value that counts its destructions, so that a test sees whether a list
// destroyed a value, and how.
int g_destroyed = 0;
// Only CountingDeleter raises this, so a value destroyed without a deleter raises g_destroyed
// alone.
int g_deleterCalls = 0;

struct Counted {
    explicit Counted(int id_) : id(id_) {}
    ~Counted() { ++g_destroyed; }
    int id;
};

// Per-node deleter for the WithDeleter adds; one call raises both counters by one, since it counts
// itself and then deletes.
void CountingDeleter(Counted* value) {
    ++g_deleterCalls;
    delete value;
}

class NamedListTest : public ::testing::Test {
protected:
    // The counters are globals, so each test starts them from zero here.
    void SetUp() override {
        g_destroyed = 0;
        g_deleterCalls = 0;
    }
    // Values for borrowing lists; the fixture owns them.
    Counted* Make(int id) { return pool_.emplace_back(std::make_unique<Counted>(id)).get(); }
    // The unique_ptrs free the pooled values when the fixture is torn down, after the lists
    // declared in the test body are gone.
    std::vector<std::unique_ptr<Counted>> pool_;
};

// Builds a borrowing list of names with values numbered from 0 in order.
void Fill(NamedList<Counted>& list, const std::vector<std::string>& names, std::vector<Counted*>& values) {
    // names and values must be the same length; values[i] is added under names[i], in order, at
    // the tail.
    for (std::size_t i = 0; i < names.size(); ++i) list.Add(names[i], values[i]);
}

std::vector<int> Ids(NamedList<Counted>& list) {
    std::vector<int> ids;
    // Walks from First with GetNext until null, so the cursor ends past the tail.
    for (Counted* v = list.First(); v != nullptr; v = list.GetNext()) ids.push_back(v->id);
    return ids;
}

}  // namespace

// Find scans from the head, so the first of two same-named nodes wins, and AddFront puts a new
// node ahead of both.
TEST_F(NamedListTest, FindReturnsTheFirstMatchFromTheHead) {
    // The false flag makes this list borrow its values, so nothing added here is destroyed by it.
    NamedList<Counted> list(4, false);
    Counted* first = list.Add("A", Make(1));
    list.Add("B", Make(2));
    list.Add("A", Make(3));
    EXPECT_EQ(list.Find("A"), first);
    EXPECT_EQ(list.Find("a"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(list.Find("C"), nullptr);

    Counted* front = list.AddFront("A", Make(0));
    EXPECT_EQ(list.Find("A"), front);
    EXPECT_EQ(Ids(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.Count(), 4);
}

// Remove by name takes only the first match from the head and, in a borrowing list, returns that
// value; it returns null when nothing matches, including on an empty list.
TEST_F(NamedListTest, RemoveByNameTakesOnlyTheFirstMatch) {
    struct Case {
        std::vector<std::string> names;
        std::string remove;
        int removedId;  // -1: nothing matches
        std::vector<int> left;
    };
    const std::vector<Case> cases = {
        {{"A", "B", "A"}, "A", 0, {1, 2}},            // head and tail match: the head goes
        {{"B", "A", "C", "A"}, "A", 1, {0, 2, 3}},    // a middle node and the tail match
        {{"B", "C", "A"}, "A", 2, {0, 1}},            // only the tail matches
        {{"A"}, "A", 0, {}},                          // the only node
        {{"A", "B"}, "Z", -1, {0, 1}},                // no match
        {{}, "A", -1, {}},                            // empty list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.names) + " remove " + c.remove);
        NamedList<Counted> list(4, false);
        std::vector<Counted*> values;
        // Value ids equal positions, so removedId and left are written as indexes into names.
        for (std::size_t i = 0; i < c.names.size(); ++i) values.push_back(Make(static_cast<int>(i)));
        Fill(list, c.names, values);
        Counted* removed = list.Remove(c.remove);
        if (c.removedId < 0) {
            EXPECT_EQ(removed, nullptr);
        } else {
            ASSERT_NE(removed, nullptr);
            EXPECT_EQ(removed->id, c.removedId);
        }
        EXPECT_EQ(Ids(list), c.left);
        EXPECT_EQ(list.Count(), static_cast<int32_t>(c.left.size()));
    }
    EXPECT_EQ(g_destroyed, 0) << "a borrowing list destroys nothing";
}

// Replace on a missing name returns null and adds nothing. On a present name, a borrowing list
// returns the old value and stores the new one under the same name.
TEST_F(NamedListTest, ReplaceOfAMissingNameChangesNothing) {
    NamedList<Counted> list(4, false);
    Counted* a = list.Add("A", Make(1));
    Counted* other = Make(2);
    EXPECT_EQ(list.Replace("B", other), nullptr);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Find("A"), a);
    EXPECT_EQ(list.Find("B"), nullptr);

    EXPECT_EQ(list.Replace("A", other), a) << "a borrowing list hands the old value back";
    EXPECT_EQ(list.Find("A"), other);
}

// In an owning list, Replace returns null and destroys the old value through its node's deleter.
// Replacing a value by the same pointer destroys nothing, and the list's end destroys the
// replacement.
TEST_F(NamedListTest, ReplaceInAnOwningListDestroysTheOldValue) {
    {
        NamedList<Counted> list(4, true);
        list.AddWithDeleter("A", new Counted(1), CountingDeleter);
        auto* replacement = new Counted(2);
        EXPECT_EQ(list.Replace("A", replacement), nullptr);
        EXPECT_EQ(g_deleterCalls, 1) << "the old value goes through its node's deleter";
        EXPECT_EQ(list.Find("A"), replacement);
        EXPECT_EQ(list.Replace("A", replacement), nullptr);
        EXPECT_EQ(g_destroyed, 1) << "replacing a value by itself must not destroy it";
    }
    // The list's destruction at the end of the inner scope destroys the replacement: one plus one
    // gives 2.
    EXPECT_EQ(g_destroyed, 2);
}

// Covers four ways into an owning list: raw pointer with a deleter, plain raw pointer, front
// insert with a deleter, and an adopted unique_ptr. Removal returns null, and each value is
// destroyed through its deleter if it has one, directly otherwise.
TEST_F(NamedListTest, OwningListDestroysThroughTheNodeDeleterOrTheValueOwn) {
    NamedList<Counted> list(4, true);
    list.AddWithDeleter("WithDeleter", new Counted(1), CountingDeleter);
    list.Add("Plain", new Counted(2));
    list.AddFrontWithDeleter("Front", new Counted(3), CountingDeleter);
    list.Add("Adopted", std::make_unique<Counted>(4));

    EXPECT_EQ(list.Remove("WithDeleter"), nullptr);
    EXPECT_EQ(g_deleterCalls, 1);
    EXPECT_EQ(g_destroyed, 1);

    EXPECT_EQ(list.Remove("Plain"), nullptr);
    EXPECT_EQ(g_deleterCalls, 1) << "a node without a deleter does not use one";
    EXPECT_EQ(g_destroyed, 2);

    // Clear destroys the two values left, Front through its deleter and Adopted without one, so
    // deleter calls reach 2 and destructions 4.
    list.Clear();
    EXPECT_EQ(g_deleterCalls, 2);
    EXPECT_EQ(g_destroyed, 4);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);
}

// Destroying an owning list destroys every value it holds, here two, one of them through
// CountingDeleter.
TEST_F(NamedListTest, OwningListDestroysItsValuesWhenDestroyed) {
    {
        NamedList<Counted> list(4, true);
        list.Add("A", new Counted(1));
        list.AddWithDeleter("B", new Counted(2), CountingDeleter);
    }
    EXPECT_EQ(g_destroyed, 2);
    EXPECT_EQ(g_deleterCalls, 1);
}

// Each removal form returns its value in a borrowing list. After RemoveFirst and RemoveLast the
// list is B, C, D, so RemoveAt(1) takes C; First then puts the cursor on B for RemoveCurrent, and
// Clear drops D without destroying it.
TEST_F(NamedListTest, BorrowingListHandsEveryRemovedValueBack) {
    NamedList<Counted> list(4, false);
    std::vector<Counted*> values = {Make(0), Make(1), Make(2), Make(3), Make(4)};
    Fill(list, {"A", "B", "C", "D", "E"}, values);

    EXPECT_EQ(list.RemoveFirst(), values[0]);
    EXPECT_EQ(list.RemoveLast(), values[4]);
    EXPECT_EQ(list.RemoveAt(1), values[2]);
    list.First();
    EXPECT_EQ(list.RemoveCurrent(), values[1]);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(g_destroyed, 0);
}

// A unique_ptr handed to a borrowing list is refused with null, and the value is destroyed when
// the temporary goes, so nothing is left unowned.
TEST_F(NamedListTest, UniquePtrToABorrowingListIsRefusedWithoutALeak) {
    NamedList<Counted> list(4, false);
    EXPECT_EQ(list.Add("A", std::make_unique<Counted>(1)), nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(g_destroyed, 1);
}

// GetAt and RemoveAt give null for negative indexes, for Count and above, and at both int32
// extremes, and leave the list unchanged.
TEST_F(NamedListTest, IndexesOutsideTheRangeGiveNull) {
    NamedList<Counted> list(4, false);
    std::vector<Counted*> values = {Make(0), Make(1), Make(2)};
    Fill(list, {"A", "B", "C"}, values);
    for (int32_t index : {-1, 3, 100, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(list.GetAt(index), nullptr);
        EXPECT_EQ(list.RemoveAt(index), nullptr);
    }
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetAt(0), values[0]);
    EXPECT_EQ(list.GetAt(2), values[2]);
}

// An empty owning list gives null from every removal and from First and Last, and false from Next
// and Prev.
TEST_F(NamedListTest, RemovalsFromAnEmptyListGiveNull) {
    NamedList<Counted> list(4, true);
    EXPECT_EQ(list.RemoveFirst(), nullptr);
    EXPECT_EQ(list.RemoveLast(), nullptr);
    EXPECT_EQ(list.RemoveCurrent(), nullptr);
    EXPECT_EQ(list.Remove("A"), nullptr);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_FALSE(list.Next());
    EXPECT_FALSE(list.Prev());
}

// Removing the node under the cursor during a First/GetNext walk, wherever it
// stands and by whichever removal, lets the walk go on with the node after it.
TEST_F(NamedListTest, AWalkGoesOnAfterTheNodeUnderTheCursorIsRemoved) {
    enum class How { Current, First, Last, ByName, ByIndex };
    struct Case {
        How how;
        int removeAt;  // position of the node removed when the walk reaches it
    };
    // RemoveCurrent is aimed at the head, a middle node and the tail; each other form is aimed at
    // the node under the cursor.
    const std::vector<Case> cases = {
        {How::Current, 0}, {How::Current, 2}, {How::Current, 4}, {How::First, 0},
        {How::Last, 4},    {How::ByName, 2},  {How::ByIndex, 3}, {How::ByName, 0},
    };
    const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
    for (const Case& c : cases) {
        SCOPED_TRACE("how " + std::to_string(static_cast<int>(c.how)) + " at " + std::to_string(c.removeAt));
        NamedList<Counted> list(4, true);
        // The list owns these values, so each removal below destroys exactly one.
        for (std::size_t i = 0; i < names.size(); ++i) list.Add(names[i], new Counted(static_cast<int>(i)));

        std::vector<int> visited;
        for (Counted* v = list.First(); v != nullptr; v = list.GetNext()) {
            const int id = v->id;
            visited.push_back(id);
            if (id != c.removeAt) continue;
            switch (c.how) {
                case How::Current: list.RemoveCurrent(); break;
                case How::First: list.RemoveFirst(); break;
                case How::Last: list.RemoveLast(); break;
                case How::ByName: list.Remove(names[static_cast<std::size_t>(id)]); break;
                case How::ByIndex: list.RemoveAt(id); break;
            }
            // After the removal, the cursor sits on the node before the removed one, or null at
            // the head, so the next GetNext lands on its successor. For id 2, GetAt(1) is B.
            EXPECT_EQ(list.Current(), id == 0 ? nullptr : list.GetAt(id - 1));
        }
        // Every id is visited exactly once, so the walk neither skipped nor repeated a node.
        EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(g_destroyed, 1);
        EXPECT_EQ(list.Count(), 4);
        list.Clear();
        // Reset by hand because SetUp runs once per test, not once per case.
        g_destroyed = 0;
    }
}

// Removing nodes other than the current one, D after it and A before it, keeps the cursor on B,
// and the walk goes on to C and then ends.
TEST_F(NamedListTest, RemovingAnotherNodeLeavesTheCursorInPlace) {
    NamedList<Counted> list(4, false);
    std::vector<Counted*> values = {Make(0), Make(1), Make(2), Make(3)};
    Fill(list, {"A", "B", "C", "D"}, values);
    list.First();
    list.GetNext();  // on B
    list.Remove("D");
    list.RemoveFirst();
    EXPECT_EQ(list.Current(), values[1]);
    EXPECT_STREQ(list.CurrentName(), "B");
    EXPECT_EQ(list.GetNext(), values[2]);
    EXPECT_EQ(list.GetNext(), nullptr);
}

// Clear during a walk leaves the cursor null, so Current, CurrentName, GetNext and RemoveCurrent
// all give null, and a later First starts over.
TEST_F(NamedListTest, ClearEndsAWalkSafely) {
    NamedList<Counted> list(4, true);
    list.Add("A", new Counted(0));
    list.Add("B", new Counted(1));
    list.First();
    list.Clear();
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.CurrentName(), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);
    EXPECT_EQ(list.RemoveCurrent(), nullptr);
    list.Add("C", new Counted(2));
    EXPECT_EQ(list.First()->id, 2) << "a walk restarts normally";
}

// ContainsValue searches for the given pointer and, on a hit, leaves the cursor on that node so a
// walk can go on from it; on a miss the cursor ends null.
TEST_F(NamedListTest, ContainsValueLeavesTheCursorOnTheHit) {
    NamedList<Counted> list(4, false);
    std::vector<Counted*> values = {Make(0), Make(1), Make(2)};
    Fill(list, {"A", "B", "C"}, values);
    EXPECT_TRUE(list.ContainsValue(values[1]));
    EXPECT_STREQ(list.CurrentName(), "B");
    EXPECT_EQ(list.GetNext(), values[2]);

    Counted* stranger = Make(9);
    EXPECT_FALSE(list.ContainsValue(stranger));
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_FALSE(list.Next());
}

// Last with GetPrev walks the nodes in reverse; once past the head, the cursor is null and Prev
// keeps returning false.
TEST_F(NamedListTest, WalksBackwardFromTheTail) {
    NamedList<Counted> list(4, false);
    std::vector<Counted*> values = {Make(0), Make(1), Make(2)};
    Fill(list, {"A", "B", "C"}, values);
    std::vector<int> ids;
    for (Counted* v = list.Last(); v != nullptr; v = list.GetPrev()) ids.push_back(v->id);
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(list.Prev()) << "past the head the cursor is null and stays so";
}

// BasicNamedList, built from the ownership flag alone, keeps NamedList's rules: first-match Find
// and Remove, null for out-of-range indexes and empty removals, owned values destroyed, and
// borrowed values handed back.
TEST_F(NamedListTest, BasicNamedListKeepsTheSameRules) {
    {
        BasicNamedList<Counted> owning(true);
        owning.Add("A", new Counted(0));
        owning.Add("B", new Counted(1));
        owning.Add("A", new Counted(2));
        EXPECT_EQ(owning.Find("A")->id, 0);
        EXPECT_EQ(owning.Remove("A"), nullptr);
        EXPECT_EQ(g_destroyed, 1);
        EXPECT_EQ(owning.Find("A")->id, 2);
        EXPECT_EQ(owning.GetAt(-1), nullptr);
        EXPECT_EQ(owning.GetAt(2), nullptr);
        // After Remove took the first A, the list holds B and the second A; RemoveFirst destroys B
        // and RemoveLast the second A, bringing destructions to 3 and the count to 0.
        EXPECT_EQ(owning.RemoveFirst(), nullptr);
        EXPECT_EQ(owning.RemoveLast(), nullptr);
        EXPECT_EQ(owning.GetCount(), 0);
        EXPECT_EQ(owning.RemoveLast(), nullptr);
        owning.Add("C", new Counted(3));
        EXPECT_EQ(owning.GetAt(0)->id, 3) << "an emptied list takes new nodes";
    }
    // The inner list's end destroys C, the fourth destroyed value.
    EXPECT_EQ(g_destroyed, 4);

    BasicNamedList<Counted> borrowing(false);
    Counted* a = borrowing.Add("A", Make(5));
    EXPECT_EQ(borrowing.Remove("A"), a);
    EXPECT_EQ(g_destroyed, 4);
}

// NamedValueStack pops in reverse push order and gives null when empty. A Push of null returns
// null and adds nothing. Values are never destroyed, not by Pop, by Clear, or when the stack goes
// out of scope.
TEST_F(NamedListTest, NamedValueStackRefusesNullsAndNeverDestroys) {
    {
        NamedValueStack<Counted> stack;
        EXPECT_EQ(stack.Pop(), nullptr);
        EXPECT_EQ(stack.Top(), nullptr);
        EXPECT_EQ(stack.Push("Null", nullptr), nullptr);
        EXPECT_EQ(stack.Top(), nullptr);

        Counted* a = Make(1);
        Counted* b = Make(2);
        EXPECT_EQ(stack.Push("A", a), a);
        EXPECT_EQ(stack.Push("B", b), b);
        EXPECT_EQ(stack.Top(), b);
        EXPECT_EQ(stack.Pop(), b);
        EXPECT_EQ(stack.Pop(), a);
        EXPECT_EQ(stack.Pop(), nullptr);
        stack.Push("A", a);
        stack.Push("B", b);
        stack.Clear();
        EXPECT_EQ(stack.Top(), nullptr);
        // This value is still on the stack at scope end and must survive it.
        stack.Push("A", a);
    }
    EXPECT_EQ(g_destroyed, 0);
}

// SetPropertyByte stores a byte only in an owning list and ignores a null list; AddIfPresent skips
// both a null list and a null value.
TEST_F(NamedListTest, PropertyByteAndAddIfPresent) {
    NamedList<uint8_t> bytes(4, true);
    SetPropertyByte(&bytes, "Flag", 7);
    // The null list is ignored, so the stored byte stays 7.
    SetPropertyByte(nullptr, "Flag", 8);
    ASSERT_NE(bytes.Find("Flag"), nullptr);
    EXPECT_EQ(*bytes.Find("Flag"), 7);

    NamedList<uint8_t> borrowing(4, false);
    SetPropertyByte(&borrowing, "Flag", 9);
    EXPECT_EQ(borrowing.Count(), 0) << "a borrowing list could never release the byte";

    NamedList<Counted> list(4, false);
    AddIfPresent<Counted>(&list, "Null", nullptr);
    AddIfPresent(&list, "A", Make(1));
    // The value from Make stays in the fixture's pool, so skipping it leaks nothing.
    AddIfPresent<Counted>(nullptr, "A", Make(2));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Find("A")->id, 1);
}
