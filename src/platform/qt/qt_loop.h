#pragma once
// Drives a core::Scheduler from the Qt event loop and keeps its clock on the
// monotonic clock.
//
// Every event that Qt delivers (a touch, a typed key, an HTTP reply, socket
// data, a timer, a repaint) first moves the scheduler's clock on to the
// monotonic now, through one application-wide event filter: whatever the
// event starts (a request's time-out, a round clock, a tween) counts from the
// real now, however long nothing was scheduled before it.
//
// Tasks run from a single-shot timer that fires when the earliest one is due
// and runs everything due by the monotonic clock, then re-arms. The
// scheduler's wake hook re-arms it whenever a new task may be earlier.
// Construct it after the QCoreApplication and the scheduler and before the
// event loop starts; it replaces the scheduler's wake hook.
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/scheduler.h"

namespace platform::qt {

class QtLoopDriver {
public:
    // Milliseconds of a clock that never goes back; the steady clock when
    // none is given (tests give their own).
    using Monotonic = std::function<std::int64_t()>;

    explicit QtLoopDriver(core::Scheduler& scheduler, Monotonic monotonic = {});
    ~QtLoopDriver();
    QtLoopDriver(const QtLoopDriver&) = delete;
    QtLoopDriver& operator=(const QtLoopDriver&) = delete;

    // The scheduler's start time moved on by the monotonic time since
    // construction.
    std::int64_t nowMs() const;

    // Runs after the tasks that a turn of the timer ran (or none, while a
    // wait holds them), inside the same event: the view draws what they
    // changed before the loop sleeps again, without a wake-up of its own.
    void setAfterTasks(std::function<void()> fn) { afterTasks_ = std::move(fn); }
    // While the frames of the animation change nothing that can show (the
    // view tells), they need not wake the loop: holdQuietTasks() arms the
    // timer for the next task that is not quiet, and the frames due
    // meanwhile run late, each at its place in time among the others, at
    // that turn of the timer or at releaseQuietTasks(), whichever comes
    // first. The view releases them before any event that may reach the
    // terminal's logic (a touch, a reply, a timer not its own), so that the
    // event finds the stage as the frames would have left it; a turn of the
    // timer releases them too (what follows decides again), a second after
    // the first held frame at the latest. With until (the scheduler's time
    // of the first frame that shows a change), none is held past it.
    void holdQuietTasks(std::optional<std::int64_t> until = std::nullopt);
    static constexpr int kHoldMs = 1000;  // the longest a frame waits held
    // Runs what is due, then arms the timer for the next task of any kind.
    void releaseQuietTasks();
    bool holdingQuietTasks() const { return holding_; }
    // The timer whose events run the tasks.
    const QObject* taskTimer() const { return &timer_; }
    // True for the timer of a driver: its events run the scheduler's tasks
    // and nothing else, and each task counts itself as logic run or not
    // (core/logic_mark.h).
    static bool isLoopTimer(const QObject* o);
    // How often the timer was started (armed anew) so far.
    std::uint64_t timerStarts() const { return timerStarts_; }

private:
    void arm();
    void fire();

    core::Scheduler& scheduler_;
    Monotonic monotonic_;
    std::int64_t monotonicStart_;
    std::int64_t startMs_;
    QTimer timer_;
    std::unique_ptr<QObject> filter_;
    std::function<void()> afterTasks_;
    bool holding_ = false;
    std::optional<std::int64_t> holdUntil_;
    bool firing_ = false;
    std::optional<std::int64_t> armedFor_;  // the due time the timer is armed for
    std::uint64_t timerStarts_ = 0;
};

}  // namespace platform::qt
