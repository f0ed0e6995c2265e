#pragma once
// The bundle of one-threaded services every screen uses: the scheduler, the
// visits, animation frames, tweens, the wall clock and the random source.
#include <cstdint>
#include <deque>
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
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Scheduler& scheduler() { return sched_; }
    VisitTracker& visits() { return visits_; }
    FrameTicker& frames() { return frames_; }
    Tweener& tweens() { return tweens_; }
    Random& random() { return random_; }

    std::int64_t nowMs() const { return sched_.now(); }
    // Local wall-clock time: read from the wall clock when one is set (the
    // app: the device's clock, which may be set right while the terminal
    // runs), otherwise the start time moved on by the monotonic clock
    // (tests and the headless terminal).
    DateTime wallNow() const;
    std::int64_t wallNowEpochMs() const;
    void setWallClock(std::function<DateTime()> clock) { wallClock_ = std::move(clock); }

    // A timer bound to the current visit when started.
    TimerPtr makeTimer(std::int64_t delayMs, int repeatCount);
    TimerPtr replaceTimer(TimerPtr& slot, std::int64_t delayMs, int repeatCount);
    TaskId delay(std::int64_t ms, std::function<void()> fn);  // visit-bound one-shot

    // Work done on every animation frame before the keyed frame handlers,
    // in the order added (the stage's clip poses); it reports true while
    // it has more to do. The tweens run after these. An engine counts as
    // logic run at every frame (core/logic_mark.h) unless it runs none:
    // logic false (the stage's own poses).
    void addFrameEngine(std::function<bool()> engine, bool logic = true);
    // Starts the frames when an engine has new work (a clip starts playing).
    void wakeFrames() { frames_.wake(); }

private:
    Scheduler sched_;
    VisitTracker visits_;
    FrameTicker frames_;
    Tweener tweens_;
    Random random_;
    DateTime wallStart_;
    std::int64_t startMs_;
    std::function<DateTime()> wallClock_;
    struct Engine {
        std::function<bool()> run;
        bool logic;
    };
    std::deque<Engine> engines_;  // one added while they run moves none
};

}  // namespace core
