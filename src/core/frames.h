#pragma once
// Animation frames at a fixed rate. Frame handlers are keyed (idempotent
// attach and detach); the ticker runs only while a handler is attached.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/handlers.h"
#include "core/scheduler.h"
#include "core/visit.h"

namespace core {

inline constexpr int kFramesPerSecond = 30;

// Milliseconds of frame n counted from an origin: frames fall on
// round(n * 1000 / 30).
std::int64_t frameOffsetMs(std::int64_t n);

class FrameTicker {
public:
    FrameTicker(Scheduler& scheduler, VisitTracker* visits = nullptr);
    ~FrameTicker();

    // Attaches fn to every frame; with visits, the handler is detached when
    // the current visit ends.
    void attach(const std::string& key, std::function<void()> fn);
    void detach(const std::string& key);
    bool attached(const std::string& key) const { return handlers_.has(key); }
    std::uint64_t frameCount() const { return frames_; }
    // When the k-th frame from now (1: the next) is due; none while the
    // ticker stands.
    std::optional<std::int64_t> dueAhead(int k) const;

    // Hooks that run every frame before the keyed handlers (the stage's clip
    // poses and the tweens); they keep the ticker running while they report
    // true (busy). The frame itself counts as no logic run: the hook and the
    // handlers count what they run (see core/logic_mark.h).
    void setEngineHook(std::function<bool()> busy) { engine_ = std::move(busy); }
    void wake();  // call when the engine becomes busy

private:
    void ensureRunning();
    void onFrame();
    Scheduler& sched_;
    VisitTracker* visits_;
    HandlerSet<> handlers_;
    std::function<bool()> engine_;
    bool running_ = false;
    TaskId task_ = 0;
    std::int64_t origin_ = 0;
    std::int64_t n_ = 0;
    std::uint64_t frames_ = 0;
    std::map<std::string, std::uint64_t> visitTokens_;
    bool inFrame_ = false;
    bool wokenInFrame_ = false;
};

}  // namespace core
