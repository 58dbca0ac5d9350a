#pragma once
// The containers that carry the engine's names: almost everything (entities,
// windows, cameras, timers, sounds, key bindings, resources) is stored and
// looked up by name.
//
// NamedList      ordered list with a cursor and optional per-node deleters
// BasicNamedList the same list without a cursor, for plain keyed storage
// NamedValueStack a stack of named, borrowed values
//
// Every container keeps its own copy of each name. Lookups compare names
// exactly (case matters), walk from the head, and return the first match:
// duplicate names are allowed and the older entry wins.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An ordered, doubly linked list of named values.
//
// An owning list destroys a value when its node goes: through the node's own
// deleter when one was given, else through the value's normal deleter. A
// borrowing list never destroys a value; every removal hands the value back to
// the caller instead. Owning lists return null from their removals because the
// value no longer exists.
//
// Iteration idiom: for (T* v = list.First(); v; v = list.GetNext()) { ... }.
// A null value would end such a walk early, so walked lists hold no nulls.
//
// The cursor never dangles. Whenever the node under the cursor is removed, by
// any removal, the cursor steps back to the node before it, so the next
// GetNext yields the node that followed the removed one and a walk simply goes
// on. When the removed node was the head, the cursor stands before the start:
// Current() is null and GetNext() yields the new head.
template <class T>
class NamedList {
public:
    using Deleter = void (*)(T*);

    // The capacity hint is accepted for the callers' sake and not used: a
    // linked list has nothing to reserve.
    explicit NamedList(int32_t capacityHint = 4, bool ownsValues = false) : ownsValues_(ownsValues) {
        static_cast<void>(capacityHint);
    }
    ~NamedList() { Clear(); }

    NamedList(const NamedList&) = delete;
    NamedList& operator=(const NamedList&) = delete;
    // The cursor is an iterator into this very list, so the list stays put.
    NamedList(NamedList&&) = delete;
    NamedList& operator=(NamedList&&) = delete;

    bool OwnsValues() const noexcept { return ownsValues_; }
    int32_t Count() const noexcept { return static_cast<int32_t>(nodes_.size()); }

    // Appends; returns the value. An owning list takes the value over.
    T* Add(std::string_view name, T* value) { return Insert(nodes_.end(), name, value, nullptr); }
    T* AddWithDeleter(std::string_view name, T* value, Deleter deleter) {
        return Insert(nodes_.end(), name, value, deleter);
    }
    // Prepends; returns the value.
    T* AddFront(std::string_view name, T* value) { return Insert(nodes_.begin(), name, value, nullptr); }
    T* AddFrontWithDeleter(std::string_view name, T* value, Deleter deleter) {
        return Insert(nodes_.begin(), name, value, deleter);
    }
    // Appends a value that the list is to own. A borrowing list could never
    // release it, so there the value is refused (destroyed here) and the
    // result is null.
    T* Add(std::string_view name, std::unique_ptr<T> value) {
        if (!ownsValues_) return nullptr;
        return Add(name, value.release());
    }

    // Gives the first node of that name a new value. A borrowing list hands
    // the old value back; an owning list destroys it (it owned it) and returns
    // null, as its removals do. With no such name nothing changes, the new
    // value is not taken over, and the result is null.
    T* Replace(std::string_view name, T* value) {
        const auto it = FindNode(name);
        if (it == nodes_.end()) return nullptr;
        T* old = std::exchange(it->value, value);
        if (!ownsValues_) return old;
        if (old != value) Destroy(old, it->deleter);
        return nullptr;
    }

    // The first value from the head whose name equals the argument.
    T* Find(std::string_view name) const {
        const auto it = FindNode(name);
        return it == nodes_.end() ? nullptr : it->value;
    }

    // The value at a 0-based index; null outside 0..Count()-1.
    T* GetAt(int32_t index) const {
        const auto it = NodeAt(index);
        return it == nodes_.end() ? nullptr : it->value;
    }

    // Compares value pointers from the head; on a hit the cursor stays on that
    // node, otherwise it ends null.
    bool ContainsValue(const T* value) {
        beforeStart_ = false;
        for (cursor_ = nodes_.begin(); cursor_ != nodes_.end(); ++cursor_) {
            if (cursor_->value == value) return true;
        }
        return false;
    }

    // Removals. Each returns what releasing the node gives: the value from a
    // borrowing list, null from an owning one (and null when nothing matched).
    T* RemoveFirst() { return nodes_.empty() ? nullptr : Release(nodes_.begin()); }
    T* RemoveLast() { return nodes_.empty() ? nullptr : Release(std::prev(nodes_.end())); }
    // Removes the first node from the head with that name, never a later
    // duplicate.
    T* Remove(std::string_view name) {
        const auto it = FindNode(name);
        return it == nodes_.end() ? nullptr : Release(it);
    }
    T* RemoveAt(int32_t index) {
        const auto it = NodeAt(index);
        return it == nodes_.end() ? nullptr : Release(it);
    }
    T* RemoveCurrent() {
        if (beforeStart_ || cursor_ == nodes_.end()) return nullptr;
        return Release(cursor_);
    }

    void Clear() {
        while (!nodes_.empty()) Release(nodes_.begin());
        ResetCursor();
    }

    // Cursor movement. Next and Prev report false when the cursor is null and
    // otherwise move it one node (it may become null).
    void ToFirst() {
        beforeStart_ = false;
        cursor_ = nodes_.begin();
    }
    void ToLast() {
        beforeStart_ = false;
        cursor_ = nodes_.empty() ? nodes_.end() : std::prev(nodes_.end());
    }
    bool Next() {
        if (beforeStart_) {
            ToFirst();
            return true;
        }
        if (cursor_ == nodes_.end()) return false;
        ++cursor_;
        return true;
    }
    bool Prev() {
        if (beforeStart_ || cursor_ == nodes_.end()) return false;
        cursor_ = cursor_ == nodes_.begin() ? nodes_.end() : std::prev(cursor_);
        return true;
    }

    // Whether any value, front to back, passes the test; the cursor stays.
    template <typename Test>
    bool AnyValue(Test test) const {
        for (const Node& node : nodes_) {
            if (test(static_cast<const T*>(node.value))) return true;
        }
        return false;
    }

    T* Current() const { return OnNode() ? cursor_->value : nullptr; }
    // Null when the cursor is on no node.
    const char* CurrentName() const { return OnNode() ? cursor_->name.c_str() : nullptr; }

    T* First() {
        ToFirst();
        return Current();
    }
    T* Last() {
        ToLast();
        return Current();
    }
    T* GetNext() { return Next() ? Current() : nullptr; }
    T* GetPrev() { return Prev() ? Current() : nullptr; }

private:
    struct Node {
        std::string name;
        T* value;
        Deleter deleter;
    };
    using NodeList = std::list<Node>;
    using Iterator = typename NodeList::iterator;
    using ConstIterator = typename NodeList::const_iterator;

    T* Insert(ConstIterator where, std::string_view name, T* value, Deleter deleter) {
        nodes_.insert(where, Node{std::string(name), value, deleter});
        return value;
    }

    // Shared by the const and non-const callers, so that one walk serves both.
    template <class Nodes>
    static auto FindIn(Nodes& nodes, std::string_view name) {
        auto it = nodes.begin();
        while (it != nodes.end() && it->name != name) ++it;
        return it;
    }
    template <class Nodes>
    static auto NodeAtIn(Nodes& nodes, int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= nodes.size()) return nodes.end();
        return std::next(nodes.begin(), index);
    }
    Iterator FindNode(std::string_view name) { return FindIn(nodes_, name); }
    ConstIterator FindNode(std::string_view name) const { return FindIn(nodes_, name); }
    Iterator NodeAt(int32_t index) { return NodeAtIn(nodes_, index); }
    ConstIterator NodeAt(int32_t index) const { return NodeAtIn(nodes_, index); }

    bool OnNode() const { return !beforeStart_ && cursor_ != nodes_.end(); }

    void ResetCursor() {
        beforeStart_ = false;
        cursor_ = nodes_.end();
    }

    // Unlinks one node and disposes of it. The node is gone from the list
    // before any deleter runs, so a value whose destruction touches this list
    // again finds it consistent.
    T* Release(Iterator it) {
        if (OnNode() && it == cursor_) {
            if (it == nodes_.begin()) {
                beforeStart_ = true;
                cursor_ = nodes_.end();
            } else {
                cursor_ = std::prev(it);
            }
        }
        T* value = it->value;
        const Deleter deleter = it->deleter;
        nodes_.erase(it);
        if (!ownsValues_) return value;
        Destroy(value, deleter);
        return nullptr;
    }

    static void Destroy(T* value, Deleter deleter) {
        if (value == nullptr) return;
        if (deleter != nullptr) {
            deleter(value);
        } else {
            std::default_delete<T>()(value);
        }
    }

    NodeList nodes_;
    Iterator cursor_ = nodes_.end();
    bool beforeStart_ = false;
    bool ownsValues_ = false;
};

// The cursor-less twin: append, find, index and remove by name. An owning
// list destroys removed values; a borrowing one hands them back.
template <class T>
class BasicNamedList {
public:
    explicit BasicNamedList(bool ownsValues = false) : list_(4, ownsValues) {}

    int32_t GetCount() const noexcept { return list_.Count(); }
    T* Add(std::string_view name, T* value) { return list_.Add(name, value); }
    T* RemoveFirst() { return list_.RemoveFirst(); }
    T* RemoveLast() { return list_.RemoveLast(); }
    T* Remove(std::string_view name) { return list_.Remove(name); }
    void Clear() { list_.Clear(); }
    T* Find(std::string_view name) const { return list_.Find(name); }
    T* GetAt(int32_t index) const { return list_.GetAt(index); }

private:
    NamedList<T> list_;
};

// A stack of named values it does not own: popping or clearing never destroys
// a value.
template <class T>
class NamedValueStack {
public:
    NamedValueStack() = default;
    ~NamedValueStack() { Clear(); }
    NamedValueStack(const NamedValueStack&) = delete;
    NamedValueStack& operator=(const NamedValueStack&) = delete;

    // A null value is refused (result null): a null on top would read as an
    // empty stack. Otherwise the value goes on top and is returned.
    T* Push(std::string_view name, T* value) {
        if (value == nullptr) return nullptr;
        entries_.push_back(Entry{std::string(name), value});
        return value;
    }

    // The value on top, taken off; null when empty.
    T* Pop() {
        if (entries_.empty()) return nullptr;
        T* value = entries_.back().value;
        entries_.pop_back();
        return value;
    }

    T* Top() const { return entries_.empty() ? nullptr : entries_.back().value; }

    void Clear() {
        while (Pop() != nullptr) {
        }
    }

private:
    struct Entry {
        std::string name;
        T* value;
    };
    std::vector<Entry> entries_;
};

// Appends a new one-byte value under the name. Only an owning list can keep
// it (a borrowing one would never release it), so for a null or borrowing list
// nothing happens.
inline void SetPropertyByte(NamedList<uint8_t>* list, std::string_view name, uint8_t byte) {
    if (list == nullptr || !list->OwnsValues()) return;
    list->Add(name, std::make_unique<uint8_t>(byte));
}

// Appends the value under the name unless the list or the value is null.
template <class T>
void AddIfPresent(NamedList<T>* list, std::string_view name, T* value) {
    if (list == nullptr || value == nullptr) return;
    list->Add(name, value);
}
