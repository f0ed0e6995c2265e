#pragma once
// Repeating timers with a delay and a repeat count, as the games use them:
// after start() the timer ticks every delay ms; the tick count starts at 1;
// after the last of repeatCount ticks it stops and fires its completion.
// repeatCount kForever (0) ticks until stopped. Ticks are placed at
// start + k*delay, so they do not drift.
//
// A game never resets a clock: it replaces it (stop, detach the handlers,
// make a new one): see replaceTimer().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/handlers.h"
#include "core/scheduler.h"
#include "core/visit.h"

namespace core {

class Timer : public std::enable_shared_from_this<Timer> {
public:
    static constexpr int kForever = 0;

    // When visits is given, a started timer stops at the end of the visit
    // during which it was started.
    Timer(Scheduler& scheduler, std::int64_t delayMs, int repeatCount, VisitTracker* visits = nullptr);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    core::HandlerSet<int>& tick() { return tick_; }       // argument: currentCount()
    core::HandlerSet<>& complete() { return complete_; }

    void start();   // no effect while running
    void stop();    // keeps currentCount
    void reset();   // stop and set currentCount to 0

    bool running() const { return running_; }
    int currentCount() const { return count_; }
    int repeatCount() const { return repeat_; }
    std::int64_t delay() const { return delay_; }

private:
    void scheduleNext();
    void fireTick();

    Scheduler& sched_;
    VisitTracker* visits_;
    std::int64_t delay_;
    int repeat_;
    int count_ = 0;
    bool running_ = false;
    std::int64_t origin_ = 0;
    int originCount_ = 0;
    TaskId task_ = 0;
    std::uint64_t visitToken_ = 0;
    std::uint64_t generation_ = 0;  // bumped by every start and stop
    core::HandlerSet<int> tick_;
    core::HandlerSet<> complete_;
};

using TimerPtr = std::shared_ptr<Timer>;

// Stops a timer and detaches all its handlers (nothing when there is none).
void stopTimer(const TimerPtr& slot);

// Stops the old timer, detaches all its handlers and returns a new, not yet
// started one.
TimerPtr replaceTimer(TimerPtr& slot, Scheduler& scheduler, std::int64_t delayMs, int repeatCount,
                      VisitTracker* visits = nullptr);

// A one-shot delayed call, stopped with the visit when visits is given.
// Returns the scheduler task (cancel it through Scheduler::cancel).
TaskId delayedCall(Scheduler& scheduler, std::int64_t delayMs, std::function<void()> fn,
                   VisitTracker* visits = nullptr);

}  // namespace core
