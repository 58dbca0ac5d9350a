#pragma once
// First-in first-out queues of named entries.
//
// GenericQueue carries action queues (the dialogue window's, the combat
// message window's, each field sprite's); TimeQueue carries a character's AI
// packages, where the head entry lasts a number of ticks.
//
// Ownership: a queue that owns its data destroys whatever is still queued
// when it is cleared or destroyed. Taking an entry out (Pop, or a TimeQueue
// head that expires in Tick) always hands its data to the caller, who from
// then on disposes of it; the queue no longer knows it.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

template <class T>
class GenericQueue {
public:
    struct Entry {
        std::string name;
        T* data;
    };

    GenericQueue() = default;
    virtual ~GenericQueue() { ClearEntries(); }
    GenericQueue(const GenericQueue&) = delete;
    GenericQueue& operator=(const GenericQueue&) = delete;

    int32_t GetCount() const noexcept { return count_; }
    void SetOwnsData(bool owns) noexcept { ownsData_ = owns; }
    bool OwnsData() const noexcept { return ownsData_; }

    // Appends an entry; returns the queue.
    virtual GenericQueue& Push(std::string_view name, T* data) {
        entries_.push_back(Entry{std::string(name), data});
        ++count_;
        return *this;
    }

    // Takes the head out and hands its data to the caller; null when empty.
    virtual T* Pop() {
        if (entries_.empty()) return nullptr;
        T* data = entries_.front().data;
        entries_.pop_front();
        --count_;
        return data;
    }

    T* Peek() const { return entries_.empty() ? nullptr : entries_.front().data; }

    // Drops every entry; an owning queue also destroys the data.
    virtual void Clear() { ClearEntries(); }

protected:
    bool ownsData_ = false;
    // Entries held, across both chains of a TimeQueue.
    int32_t count_ = 0;

private:
    // The batch is taken out before any data is destroyed, so that a
    // destructor that reaches back into the queue finds it consistent.
    void ClearEntries() {
        count_ -= static_cast<int32_t>(entries_.size());
        std::deque<Entry> doomed;
        doomed.swap(entries_);
        if (!ownsData_) return;
        for (Entry& entry : doomed) std::default_delete<T>()(entry.data);
    }

    std::deque<Entry> entries_;
};

// A queue whose head lasts a number of ticks. The engine works on it only
// through the four-argument Push, Pop and Tick, which act on the timed
// entries; the plain entries of the base remain reachable through the base's
// Push and are popped once no timed entry is left.
template <class T>
class TimeQueue : public GenericQueue<T> {
public:
    struct TimedEntry {
        std::string name;
        int32_t remaining;  // ticks
        bool hold;          // stays at the head until popped explicitly
        T* value;
    };

    TimeQueue() = default;
    ~TimeQueue() override { ClearTimed(); }

    using GenericQueue<T>::Push;

    // Appends a timed entry that lasts `duration` ticks.
    void Push(std::string_view name, int32_t duration, T* value, bool hold) {
        timed_.push_back(TimedEntry{std::string(name), duration, hold, value});
        ++this->count_;
    }

    // Takes the head out and hands its value to the caller; null when empty.
    T* Pop() override {
        if (timed_.empty()) return GenericQueue<T>::Pop();
        T* value = timed_.front().value;
        timed_.pop_front();
        --this->count_;
        return value;
    }

    // Charges `elapsed` ticks to the head and returns its value. When the head
    // runs out (below 1 and not held) it is taken out, its overshoot is charged
    // to the next entry so that no time is lost, `popped` is set, and the value
    // handed back now belongs to the caller.
    T* Tick(int32_t elapsed, bool& popped) {
        popped = false;
        if (timed_.empty()) return nullptr;
        TimedEntry& head = timed_.front();
        head.remaining = SaturatingAdd(head.remaining, -static_cast<int64_t>(elapsed));
        if (head.remaining >= 1 || head.hold) return head.value;

        popped = true;
        T* value = head.value;
        const int32_t overshoot = head.remaining;
        timed_.pop_front();
        --this->count_;
        if (!timed_.empty()) timed_.front().remaining = SaturatingAdd(timed_.front().remaining, overshoot);
        return value;
    }

    void Clear() override {
        ClearTimed();
        GenericQueue<T>::Clear();
    }

    // Hands every timed entry's value, head first, to the visitor; the
    // visitor must not change the queue.
    template <class Visit>
    void ForEachTimed(Visit visit) const {
        for (const TimedEntry& entry : timed_) visit(entry.value);
    }

private:
    // A held entry keeps counting down for as long as it stays; saturating
    // keeps a very long hold from wrapping round to a large positive time.
    static int32_t SaturatingAdd(int32_t value, int64_t delta) {
        const int64_t sum = static_cast<int64_t>(value) + delta;
        return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
    }

    // As the base's clearing: take the batch out, then destroy.
    void ClearTimed() {
        this->count_ -= static_cast<int32_t>(timed_.size());
        std::deque<TimedEntry> doomed;
        doomed.swap(timed_);
        if (!this->ownsData_) return;
        for (TimedEntry& entry : doomed) std::default_delete<T>()(entry.value);
    }

    std::deque<TimedEntry> timed_;
};
