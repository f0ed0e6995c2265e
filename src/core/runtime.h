#pragma once
// The bundle of one-threaded services every screen uses: the scheduler, the
// visits, animation frames, tweens, the wall clock and the random source.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/dates.h"
#include "core/frames.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "core/tween.h"
#include "core/visit.h"

namespace core {

class Runtime {
public:
    // wallStart: the local wall-clock time when the scheduler reads startMs.
    Runtime(DateTime wallStart, std::uint64_t seed, std::int64_t startMs = 0);

    Scheduler& scheduler() { return sched_; }
    VisitTracker& visits() { return visits_; }
    FrameTicker& frames() { return frames_; }
    Tweener& tweens() { return tweens_; }
    Random& random() { return random_; }

    std::int64_t nowMs() const { return sched_.now(); }
    // Local wall-clock time: the start time moved on by the monotonic clock.
    DateTime wallNow() const;
    std::int64_t wallNowEpochMs() const;

    // A timer bound to the current visit when started.
    TimerPtr makeTimer(std::int64_t delayMs, int repeatCount);
    TimerPtr replaceTimer(TimerPtr& slot, std::int64_t delayMs, int repeatCount);
    TaskId delay(std::int64_t ms, std::function<void()> fn);  // visit-bound one-shot

private:
    Scheduler sched_;
    VisitTracker visits_;
    FrameTicker frames_;
    Tweener tweens_;
    Random random_;
    DateTime wallStart_;
    std::int64_t startMs_;
};

}  // namespace core
