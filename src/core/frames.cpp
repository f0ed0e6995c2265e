#include "core/frames.h"

#include "core/logic_mark.h"
#include "core/raised_flag.h"

namespace core {

std::int64_t frameOffsetMs(std::int64_t n) {
    // round(n * 1000 / 30); n * 100 / 3 never ends in exactly .5
    const std::int64_t num = n * 1000;
    if (num >= 0) return (2 * num + kFramesPerSecond) / (2 * kFramesPerSecond);
    return -((-2 * num + kFramesPerSecond) / (2 * kFramesPerSecond));
}

FrameTicker::FrameTicker(Scheduler& scheduler, VisitTracker* visits) : sched_(scheduler), visits_(visits) {}

FrameTicker::~FrameTicker() {
    if (task_) sched_.cancel(task_);
    if (visits_)
        for (auto& [key, token] : visitTokens_) visits_->forget(token);
}

void FrameTicker::attach(const std::string& key, std::function<void()> fn) {
    handlers_.attach(key, std::move(fn));
    if (visits_) {
        auto old = visitTokens_.find(key);
        if (old != visitTokens_.end()) visits_->forget(old->second);
        visitTokens_[key] = visits_->onEnd([this, key] {
            visitTokens_.erase(key);
            handlers_.detach(key);
        });
    }
    wake();
}

void FrameTicker::detach(const std::string& key) {
    handlers_.detach(key);
    auto it = visitTokens_.find(key);
    if (it != visitTokens_.end()) {
        if (visits_) visits_->forget(it->second);
        visitTokens_.erase(it);
    }
}

std::optional<std::int64_t> FrameTicker::dueAhead(int k) const {
    if (!running_ || k < 1) return std::nullopt;
    return origin_ + frameOffsetMs(n_ + k);
}

void FrameTicker::wake() {
    if (inFrame_) wokenInFrame_ = true;
    ensureRunning();
}

void FrameTicker::ensureRunning() {
    if (running_) return;
    running_ = true;
    origin_ = sched_.now();
    n_ = 0;
    task_ = sched_.atQuiet(origin_ + frameOffsetMs(n_ + 1), [this] { onFrame(); });
}

void FrameTicker::onFrame() {
    // A frame whose next one is what runs next (nothing else due before it
    // in the run going on) runs that one here too, taken off the queue,
    // exactly as the queue would run it.
    do {
        task_ = 0;
        ++n_;
        ++frames_;
        wokenInFrame_ = false;
        const RaisedFlag inFrame{inFrame_};
        // The next frame is booked first so that a throwing handler cannot
        // leave the ticker marked running with nothing booked.
        task_ = sched_.atQuiet(origin_ + frameOffsetMs(n_ + 1), [this] { onFrame(); });
        const bool busy = engine_ ? engine_() : false;
        // The keyed handlers are the games' frame scripts: logic.
        if (!handlers_.empty()) logicRan();
        handlers_.fire();
        if (!busy && !wokenInFrame_ && handlers_.empty()) {
            sched_.cancel(task_);
            task_ = 0;
            running_ = false;
            return;
        }
    } while (sched_.takeNext(task_));
}

}  // namespace core
