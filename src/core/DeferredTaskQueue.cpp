/*
 * Keeps deferred tasks in arrival order and runs them from the head within a per-tick time budget.
 * Owners withdraw their pending tasks by pointer, and the destructor unhooks the queue from the
 * engine record.
 */
#include "core/DeferredTaskQueue.h"

#include "core/Clock.h"
#include "core/EngineGlobals.h"

#include <algorithm>

namespace {

// Below this much budget no further task starts; a task that starts above it
// may overrun the budget.
constexpr double kMinimumBudgetSeconds = 0.03;

}  // namespace

DeferredTaskQueue::~DeferredTaskQueue() {
    // The field is cleared only while the record still points here, so a different queue already
    // installed stays.
    if (engine_.taskQueue == this) engine_.taskQueue = nullptr;
}

void DeferredTaskQueue::Add(float cost, Function function, Argument argument1, Argument argument2,
                            Argument argument3, const void* owner) {
    if (function == nullptr) return;
    tasks_.push_back(Task{cost, function, argument1, argument2, argument3, owner});
}

void DeferredTaskQueue::RunWithBudget(double budget, bool force) {
    while (!tasks_.empty() && budget > kMinimumBudgetSeconds) {
        const double start = MonotonicMilliseconds();
        RunFront();
        // The budget is in seconds and the clock in milliseconds, hence the division. For example,
        // a budget of 0.05 and a 25 ms task leave 0.025, below 0.03, so the loop stops.
        budget -= (MonotonicMilliseconds() - start) / 1000.0;
        // Once any task has run, force no longer applies, so a forced run happens only when the
        // loop ran nothing.
        force = false;
    }
    if (force && !tasks_.empty()) RunFront();
}

void DeferredTaskQueue::RunFront() {
    const Task task = tasks_.front();
    tasks_.pop_front();
    task.function(task.argument1, task.argument2, task.argument3);
}

void DeferredTaskQueue::PopFront() {
    if (!tasks_.empty()) tasks_.pop_front();
}

void DeferredTaskQueue::RemoveTasksOf(const void* owner) {
    if (owner == nullptr) return;
    std::erase_if(tasks_, [owner](const Task& task) { return task.owner == owner; });
}

void DeferredTaskQueue::Clear() { tasks_.clear(); }
