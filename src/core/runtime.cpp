/*
 * Ties the scheduler, visits, frames and tweens together and passes the visit tracker to the
 * timers and delays made here. On each frame the ticker calls the hook set in the constructor,
 * which runs the engines in order and then the tweens; its result keeps the frames going while
 * either has work.
 */
#include "core/runtime.h"

#include "core/logic_mark.h"

namespace core {

Runtime::Runtime(DateTime wallStart, std::uint64_t seed, std::int64_t startMs)
    : sched_(startMs),
      frames_(sched_, &visits_),
      tweens_(sched_, frames_, &visits_),
      random_(seed),
      wallStart_(wallStart),
      startMs_(startMs) {
    frames_.setEngineHook([this] {
        bool busy = false;
        // Index loop: an engine may add another while it runs (the deque
        // keeps the running one in place).
        for (std::size_t i = 0; i < engines_.size(); ++i) {
            const auto& engine = engines_[i];
            if (!engine.run) continue;
            // Counted before the call, so an engine that throws midway has still been counted.
            if (engine.logic) logicRan();
            if (engine.run()) busy = true;
        }
        tweens_.onFrame();
        return busy || tweens_.busy();
    });
}

void Runtime::addFrameEngine(std::function<bool()> engine, bool logic) {
    engines_.push_back({std::move(engine), logic});
    // Starts a standing ticker, so the new engine gets a frame even when nothing else is moving.
    frames_.wake();
}

DateTime Runtime::wallNow() const {
    if (wallClock_) return wallClock_();
    return DateTime::fromEpochMs(wallNowEpochMs());
}

std::int64_t Runtime::wallNowEpochMs() const {
    if (wallClock_) return wallClock_().toEpochMs();
    // With startMs_ 5000 and the scheduler at 6500, this is 1500 ms past wallStart_.
    return wallStart_.toEpochMs() + (sched_.now() - startMs_);
}

TimerPtr Runtime::makeTimer(std::int64_t delayMs, int repeatCount) {
    return std::make_shared<Timer>(sched_, delayMs, repeatCount, &visits_);
}

TimerPtr Runtime::replaceTimer(TimerPtr& slot, std::int64_t delayMs, int repeatCount) {
    return core::replaceTimer(slot, sched_, delayMs, repeatCount, &visits_);
}

TaskId Runtime::delay(std::int64_t ms, std::function<void()> fn) {
    return delayedCall(sched_, ms, std::move(fn), &visits_);
}

}  // namespace core
