#pragma once
// Work queued for later, run a little at a time in the spare part of a tick so
// that loading never stalls the game. The chunk loader queues its partial
// chunk loads here.

#include <cstdint>
#include <deque>

struct EngineGlobals;

class DeferredTaskQueue {
public:
    // Task arguments are pointer-sized: producers pass addresses through them.
    using Argument = std::intptr_t;
    using Function = void (*)(Argument, Argument, Argument);

    explicit DeferredTaskQueue(EngineGlobals& engine) noexcept : engine_(engine) {}
    // Clears the record's pointer to this queue, so that producers that
    // withdraw their tasks later find no queue instead of a dead one.
    ~DeferredTaskQueue();
    DeferredTaskQueue(const DeferredTaskQueue&) = delete;
    DeferredTaskQueue& operator=(const DeferredTaskQueue&) = delete;

    // Appends a task. `owner` names the object the task works on (null for
    // none), so that the object can withdraw its tasks before it goes away.
    void Add(float cost, Function function, Argument argument1, Argument argument2, Argument argument3,
             const void* owner = nullptr);

    // Runs tasks while more than 0.03 s of the budget (seconds) remain,
    // charging each task's elapsed wall time. When nothing ran and `force` is
    // set, runs one task regardless of the budget.
    void RunWithBudget(double budget, bool force);

    // Removes the head task without running it.
    void PopFront();

    // Removes every task that names `owner`; a null owner removes nothing.
    void RemoveTasksOf(const void* owner);

    void Clear();
    int Count() const noexcept { return static_cast<int>(tasks_.size()); }

private:
    struct Task {
        float cost;  // recorded for producers; the budget rule measures instead
        Function function;
        Argument argument1;
        Argument argument2;
        Argument argument3;
        const void* owner;
    };

    // Takes the head task off the queue before it runs, so a task that adds,
    // removes or clears tasks never disturbs its own removal.
    void RunFront();

    EngineGlobals& engine_;
    std::deque<Task> tasks_;
};
