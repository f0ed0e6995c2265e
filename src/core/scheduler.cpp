/*
 * Keeps functions in reusable slots and orders them through a binary heap of small keys, by due
 * time and then by id. runUntil pops the earliest key, frees its slot, moves the clock on and
 * calls the function, which may itself book, cancel or take further tasks. The wake hook is held
 * back during a run and called once when the outermost run ends.
 */
#include "core/scheduler.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "core/logic_mark.h"

namespace core {

Scheduler::Scheduler(std::int64_t startMs) : now_(startMs) {}

TaskId Scheduler::book(std::int64_t dueMs, std::function<void()> fn, bool quiet) {
    // Ids start at 1, which lets FrameTicker use 0 for no booking; as they grow, tasks due
    // together keep their booking order.
    const TaskId id = ++seq_;
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[slot] = std::move(fn);
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::move(fn));
    }
    const Key key{dueMs, id, slot, quiet};
    const bool earliest = queue_.empty() || key < queue_.front();
    push(key);
    // A quiet task matters to the hook only when it is the earliest; another may change
    // nextLoudDue even behind an earlier quiet one.
    if ((earliest || !quiet) && wake_ && !running_) wake_();
    return id;
}

void Scheduler::push(const Key& key) {
    std::size_t i = queue_.size();
    queue_.push_back(key);
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!(key < queue_[parent])) break;
        queue_[i] = queue_[parent];
        i = parent;
    }
    queue_[i] = key;
}

Scheduler::Key Scheduler::pop() {
    const Key first = queue_.front();
    const Key last = queue_.back();
    queue_.pop_back();
    const std::size_t n = queue_.size();
    if (n == 0) return first;
    std::size_t i = 0;
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && queue_[child + 1] < queue_[child]) ++child;
        if (!(queue_[child] < last)) break;
        queue_[i] = queue_[child];
        i = child;
    }
    queue_[i] = last;
    return first;
}

std::size_t Scheduler::find(TaskId id) const {
    for (std::size_t i = 0; i < queue_.size(); ++i)
        if (queue_[i].seq == id) return i;
    return queue_.size();
}

void Scheduler::cancel(TaskId id) {
    const std::size_t i = find(id);
    if (i == queue_.size()) return;
    const bool wasFirst = i == 0;
    const std::uint32_t slot = queue_[i].slot;
    slots_[slot] = nullptr;
    freeSlots_.push_back(slot);
    queue_[i] = queue_.back();
    queue_.pop_back();
    // The key moved into the gap may belong higher or lower, so the heap is rebuilt; std::greater
    // puts the earliest in front.
    std::make_heap(queue_.begin(), queue_.end(), std::greater<Key>());
    if (wasFirst && wake_ && !running_) wake_();
}

bool Scheduler::takeNext(TaskId id) {
    if (!running_ || queue_.empty() || queue_.front().seq != id || queue_.front().due > runsTo_) return false;
    const Key key = pop();
    // The function is dropped uncalled: the caller does that task's work itself.
    slots_[key.slot] = nullptr;
    freeSlots_.push_back(key.slot);
    now_ = std::max(now_, key.due);
    return true;
}

bool Scheduler::pending(TaskId id) const { return find(id) != queue_.size(); }

std::optional<std::int64_t> Scheduler::nextDue() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.front().due;
}

std::optional<std::int64_t> Scheduler::nextLoudDue() const {
    std::optional<std::int64_t> next;
    for (const Key& k : queue_)
        if (!k.quiet && (!next || k.due < *next)) next = k.due;
    return next;
}

void Scheduler::runUntil(std::int64_t untilMs) {
    const bool outer = !running_;
    running_ = true;
    // Runs on an exception too; a nested run only gives the outer one its end time back.
    struct Reset {
        Scheduler& s;
        bool outer;
        std::int64_t runsTo;
        ~Reset() {
            s.runsTo_ = runsTo;
            if (!outer) return;
            s.running_ = false;
            if (s.wake_) s.wake_();
        }
    } reset{*this, outer, runsTo_};
    runsTo_ = untilMs;

    while (!queue_.empty()) {
        if (queue_.front().due > untilMs) break;
        const Key key = pop();
        // Moved out and its slot freed before the call, so a task that books again can reuse the
        // slot, and growing slots_ cannot move the running function.
        auto fn = std::move(slots_[key.slot]);
        slots_[key.slot] = nullptr;
        freeSlots_.push_back(key.slot);
        const std::int64_t due = key.due;
        const bool quiet = key.quiet;
        // After a catchUp the clock may be ahead: a task due at 100 with the clock at 130 runs at
        // 130.
        now_ = std::max(now_, due);
        if (!fn) continue;
        if (!quiet) logicRan();
        if (!error_) {
            fn();
            continue;
        }
        try {
            fn();
        } catch (const std::exception& e) {
            error_(e.what());
        } catch (...) {
            error_("unknown exception");
        }
    }
    now_ = std::max(now_, untilMs);
}

}  // namespace core
