/*
 * Runs repeating and one-shot callbacks on a scheduler. start() fixes an origin and queues one
 * task; when that task runs, fireTick() counts, queues the following task and only then calls the
 * handlers, so a handler may stop, restart or replace the timer. With a visit tracker, start() and
 * delayedCall() also register a cleanup that cancels what is still pending when the visit ends.
 */
#include "core/timer.h"

#include <algorithm>

namespace core {

Timer::Timer(Scheduler& scheduler, std::int64_t delayMs, int repeatCount, VisitTracker* visits)
    : sched_(scheduler), visits_(visits), delay_(delayMs), repeat_(repeatCount < 0 ? 0 : repeatCount) {}

Timer::~Timer() {
    if (task_) sched_.cancel(task_);
    if (visits_ && visitToken_) visits_->forget(visitToken_);
}

void Timer::start() {
    if (running_) return;
    running_ = true;
    ++generation_;
    origin_ = sched_.now();
    // The count survives stop(), so a restart measures from it: resumed at count 3, the first due
    // time is origin + (3 - 3 + 1) * step.
    originCount_ = count_;
    if (visits_) {
        visitToken_ = visits_->onEnd([this] {
            // The tracker has already taken this cleanup out, so stop() must find no token to
            // forget.
            visitToken_ = 0;
            stop();
        });
    }
    scheduleNext();
}

void Timer::stop() {
    if (!running_) return;
    running_ = false;
    ++generation_;
    if (task_) sched_.cancel(task_);
    task_ = 0;
    if (visits_ && visitToken_) visits_->forget(visitToken_);
    visitToken_ = 0;
}

void Timer::reset() {
    stop();
    count_ = 0;
}

void Timer::scheduleNext() {
    // Ticks fall on start + k * delay whatever the handlers cost.
    const std::int64_t step = std::max<std::int64_t>(delay_, 1);
    const std::int64_t due = origin_ + static_cast<std::int64_t>(count_ - originCount_ + 1) * step;
    std::weak_ptr<Timer> weak = weak_from_this();
    const bool shared = !weak.expired();
    task_ = sched_.at(due, [this, weak, shared] {
        if (shared) {
            // Keep the timer alive while its handlers run: one of them may
            // drop the last owner (a replaced clock).
            auto self = weak.lock();
            if (!self) return;
            self->fireTick();
        } else {
            fireTick();
        }
    });
}

void Timer::fireTick() {
    task_ = 0;
    if (!running_) return;
    ++count_;
    // A finished timer started again without reset() ticks once more (4 >= 3) and completes again.
    const bool last = repeat_ != kForever && count_ >= repeat_;
    if (!last) scheduleNext();
    // A handler that stops and restarts leaves running_ true; only the changed generation shows
    // that this run is over.
    const std::uint64_t gen = generation_;
    tick_.fire(count_);
    if (!last || generation_ != gen || !running_) return;  // stopped or restarted by a handler
    stop();
    complete_.fire();
}

void stopTimer(const TimerPtr& slot) {
    if (!slot) return;
    slot->stop();
    slot->tick().clear();
    slot->complete().clear();
}

TimerPtr replaceTimer(TimerPtr& slot, Scheduler& scheduler, std::int64_t delayMs, int repeatCount,
                      VisitTracker* visits) {
    // The old timer may be the one whose tick is running: it stays alive
    // until that tick returns.
    stopTimer(slot);
    slot = std::make_shared<Timer>(scheduler, delayMs, repeatCount, visits);
    return slot;
}

TaskId delayedCall(Scheduler& scheduler, std::int64_t delayMs, std::function<void()> fn, VisitTracker* visits) {
    if (!visits) return scheduler.after(delayMs, std::move(fn));
    struct State {
        TaskId task = 0;
        std::uint64_t token = 0;
    };
    auto state = std::make_shared<State>();
    state->task = scheduler.after(delayMs, [state, visits, fn = std::move(fn)] {
        // The call is happening, so its cleanup must not stay behind to cancel a finished task.
        if (state->token) visits->forget(state->token);
        state->token = 0;
        if (fn) fn();
    });
    Scheduler* sched = &scheduler;
    state->token = visits->onEnd([state, sched] {
        state->token = 0;
        sched->cancel(state->task);
    });
    return state->task;
}

}  // namespace core
