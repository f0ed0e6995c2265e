#pragma once
// One-threaded event scheduling on a millisecond clock.
//
// The same scheduler runs in the app and in tests: in tests and in the
// headless terminal the clock is virtual and moves only through advance();
// in the app the Qt loop driver moves it on to the monotonic clock before
// every event from outside (catchUp) and calls runUntil(monotonic now)
// whenever a task is due (see platform/qt/qt_loop.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core {

using TaskId = std::uint64_t;

class Scheduler {
public:
    explicit Scheduler(std::int64_t startMs = 0);

    // Milliseconds on the monotonic clock of this scheduler.
    std::int64_t now() const { return now_; }

    // Runs fn once when the clock reaches dueMs (at once on the next run
    // when dueMs is already past). Tasks due at the same time run in the
    // order they were scheduled.
    TaskId at(std::int64_t dueMs, std::function<void()> fn) { return book(dueMs, std::move(fn), false); }
    TaskId after(std::int64_t delayMs, std::function<void()> fn) { return at(now_ + delayMs, std::move(fn)); }
    // A task that runs no logic by itself (the animation frames, which
    // count what they run of it themselves): every other task counts as
    // logic run (see core/logic_mark.h).
    TaskId atQuiet(std::int64_t dueMs, std::function<void()> fn) { return book(dueMs, std::move(fn), true); }
    // A task that has booked itself again as it ran (the animation frames)
    // may run its next booking at once, in the same call, when that booking
    // is the one that would run next in the run going on: takeNext then
    // takes it off the queue, the clock moved to its due time as if it ran
    // (false: it stays booked, to run in its turn).
    bool takeNext(TaskId id);
    // Cancelling an unknown or finished task does nothing.
    void cancel(TaskId id);
    bool pending(TaskId id) const;

    std::optional<std::int64_t> nextDue() const;
    // The same among the tasks that are not quiet (the animation frames
    // left out).
    std::optional<std::int64_t> nextLoudDue() const;

    // Runs every task due at or before untilMs in time order; the clock
    // reads each task's due time while it runs (or the later time it was
    // caught up to) and untilMs at the end. Tasks scheduled while running
    // are run too when they fall due in time.
    void runUntil(std::int64_t untilMs);
    void advance(std::int64_t ms) { runUntil(now_ + ms); }

    // Moves the clock on to nowMs without running anything; it never goes
    // back. What an outside event starts (a request's time-out, a clock)
    // then counts from the real now; tasks already due run at the next
    // runUntil, in their order.
    void catchUp(std::int64_t nowMs) {
        if (nowMs > now_) now_ = nowMs;
    }

    // Called whenever the earliest due time may have changed, of all tasks
    // or of those that are not quiet (the Qt host re-arms its timer from it).
    void setWakeHook(std::function<void()> hook) { wake_ = std::move(hook); }

    // With an error hook, a task that throws is reported through it and the
    // run goes on with the next task (the app logs it and keeps serving the
    // counter); without one the exception leaves runUntil, the queue intact.
    void setErrorHook(std::function<void(const std::string&)> hook) { error_ = std::move(hook); }

private:
    TaskId book(std::int64_t dueMs, std::function<void()> fn, bool quiet);
    struct Key {
        std::int64_t due;
        std::uint64_t seq;   // the task's id
        std::uint32_t slot;  // where its function waits (not part of the order)
        bool quiet = false;  // not part of the order
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
        bool operator>(const Key& o) const { return o < *this; }
    };
    // The queue's heap: a key put in its place, the earliest taken off.
    void push(const Key& key);
    Key pop();
    // Where a pending task is in the queue (its size when it is not).
    std::size_t find(TaskId id) const;
    std::int64_t now_;
    std::uint64_t seq_ = 0;
    // The pending tasks in order: a heap of plain keys, the earliest first
    // (a handful of tasks wait at a time, a frame's among them), and their
    // functions in slots that the next tasks booked take again: a frame
    // that books the next as it runs allocates nothing.
    std::vector<Key> queue_;
    std::vector<std::function<void()>> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::function<void()> wake_;
    std::function<void(const std::string&)> error_;
    bool running_ = false;  // inside runUntil: the wake hook waits for its end
    std::int64_t runsTo_ = 0;  // the end of the innermost runUntil going on
};

}  // namespace core
