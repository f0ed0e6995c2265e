#pragma once
// Tweens of numeric properties over a duration with easing. A tween is
// keyed by (object, property): a new tween on the same property replaces
// the running one and starts from the current value. stopAll(object) stops
// every tween of one object. Tweens advance on animation frames; the last
// frame at or after the end sets the exact target and then runs onDone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/frames.h"

namespace core {

enum class Ease {
    Linear,
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    SineIn, SineOut, SineInOut,
    ExpoIn, ExpoOut, ExpoInOut,
    BackIn, BackOut, BackInOut,
    ElasticOut, BounceOut,
    StrongIn, StrongOut, StrongInOut,  // quintic, as the classic "Strong" curves
};

double ease(Ease e, double t);  // t in [0, 1] -> eased progress

// The easing a slide uses when none is named (quadratic out).
inline constexpr Ease kDefaultEase = Ease::QuadOut;

class Tweener {
public:
    Tweener(Scheduler& scheduler, FrameTicker& frames, VisitTracker* visits = nullptr);
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    struct Motion {
        const void* object;
        std::string property;
        double from;
        double to;
        std::int64_t durationMs;
        Ease ease = Ease::Linear;
        std::function<void(double)> apply;
        std::function<void()> onDone;
        std::int64_t delayMs = 0;
        // apply only sets the property of object, a stage control (and
        // touches it), and runs no other logic: a frame that advances it
        // counts as no logic run (core/logic_mark.h) and tells the moved
        // hook instead. Its onDone is logic as ever.
        bool plain = false;
    };
    void start(Motion motion);
    void stop(const void* object, const std::string& property);
    void stopAll(const void* object);
    bool running(const void* object, const std::string& property) const;
    bool busy() const { return !tweens_.empty(); }

    // Called by the frame ticker each frame.
    void onFrame();
    // Told the object of every plain motion a frame advances (the stage:
    // the control that moved).
    void setMovedHook(std::function<void(const void*)> hook) { moved_ = std::move(hook); }

private:
    struct Running {
        Motion motion;
        std::int64_t startMs;
        std::uint64_t seq = 0;         // start order: tweens advance in it
        std::uint64_t visitToken = 0;  // the cleanup that stops it with its visit
    };
    void drop(std::map<std::pair<const void*, std::string>, Running>::iterator it);
    std::uint64_t seq_ = 0;
    Scheduler& sched_;
    FrameTicker& frames_;
    VisitTracker* visits_;
    std::map<std::pair<const void*, std::string>, Running> tweens_;
    std::function<void(const void*)> moved_;
};

}  // namespace core
