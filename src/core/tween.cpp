/*
 * Advances numeric tweens held in a map keyed by object and property. start() stores a motion and
 * wakes the frame ticker; onFrame() works out each due motion's value from the scheduler's clock
 * and ease(), and passes it to the motion's apply callback. A motion leaves the map when it ends,
 * is stopped or replaced, or its visit ends. Callbacks are copied or moved out before they are
 * called, because they may change the map.
 */
#include "core/tween.h"

#include "core/logic_mark.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace core {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Four parabolas of the same steepness, 7.5625 = 2.75 * 2.75, that meet at 1: at t = 1 / 2.75 the
// first gives 1, and the second falls to 0.75 at 1.5 / 2.75 and is back at 1 at 2 / 2.75.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + 0.75; }
    if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + 0.9375; }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

}  // namespace

double ease(Ease e, double t) {
    // Pins both ends exactly; the ExpoIn formula alone would give 2^-10 at 0, not 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr double s = 1.70158;
    switch (e) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return t * (2 - t);
    case Ease::QuadInOut: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::CubicIn: return t * t * t;
    case Ease::CubicOut: { double u = t - 1; return u * u * u + 1; }
    case Ease::CubicInOut: {
        if (t < 0.5) return 4 * t * t * t;
        double u = 2 * t - 2;
        return 0.5 * u * u * u + 1;
    }
    case Ease::SineIn: return 1 - std::cos(t * kPi / 2);
    case Ease::SineOut: return std::sin(t * kPi / 2);
    case Ease::SineInOut: return -0.5 * (std::cos(kPi * t) - 1);
    case Ease::ExpoIn: return std::pow(2, 10 * (t - 1));
    case Ease::ExpoOut: return 1 - std::pow(2, -10 * t);
    case Ease::ExpoInOut:
        if (t < 0.5) return 0.5 * std::pow(2, 10 * (2 * t - 1));
        return 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
    // Back curves leave the range 0 to 1: at t = 0.5 this gives about -0.088, so apply can receive
    // values beyond from and to.
    case Ease::BackIn: return t * t * ((s + 1) * t - s);
    case Ease::BackOut: { double u = t - 1; return u * u * ((s + 1) * u + s) + 1; }
    case Ease::BackInOut: {
        const double s2 = s * 1.525;
        double u = 2 * t;
        if (u < 1) return 0.5 * (u * u * ((s2 + 1) * u - s2));
        u -= 2;
        return 0.5 * (u * u * ((s2 + 1) * u + s2) + 2);
    }
    // Overshoots early and settles: at t = 0.1 it gives 0.5 * sin(30 degrees) + 1 = 1.25.
    case Ease::ElasticOut: {
        const double p = 0.3;
        return std::pow(2, -10 * t) * std::sin((t - p / 4) * (2 * kPi) / p) + 1;
    }
    case Ease::BounceOut: return bounceOut(t);
    case Ease::StrongIn: return t * t * t * t * t;
    case Ease::StrongOut: { double u = t - 1; return u * u * u * u * u + 1; }
    case Ease::StrongInOut: {
        double u = 2 * t;
        if (u < 1) return 0.5 * u * u * u * u * u;
        u -= 2;
        return 0.5 * (u * u * u * u * u + 2);
    }
    }
    return t;
}

Tweener::Tweener(Scheduler& scheduler, FrameTicker& frames, VisitTracker* visits)
    : sched_(scheduler), frames_(frames), visits_(visits) {}

Tweener::~Tweener() {
    // The cleanups capture this, so none may outlive the tweener. Motions still running end
    // without their onDone.
    if (visits_)
        for (auto& [key, r] : tweens_)
            if (r.visitToken) visits_->forget(r.visitToken);
}

void Tweener::drop(std::map<std::pair<const void*, std::string>, Running>::iterator it) {
    if (visits_ && it->second.visitToken) visits_->forget(it->second.visitToken);
    tweens_.erase(it);
}

void Tweener::start(Motion motion) {
    // Copied before motion is moved from below. A replaced tween goes without its onDone.
    auto key = std::make_pair(motion.object, motion.property);
    auto old = tweens_.find(key);
    if (old != tweens_.end()) drop(old);

    Running r{std::move(motion), sched_.now()};
    if (r.motion.delayMs < 0) r.motion.delayMs = 0;
    r.startMs += r.motion.delayMs;
    r.seq = ++seq_;
    if (visits_) {
        r.visitToken = visits_->onEnd([this, key] {
            // Looks the tween up by key, as map entries come and go, and erases it directly since
            // the tracker has already removed this cleanup.
            auto it = tweens_.find(key);
            if (it == tweens_.end()) return;
            it->second.visitToken = 0;
            tweens_.erase(it);
        });
    }
    // Without a delay the first value is set inside start(), not on the next frame. apply is
    // called last, from a copy, because it may itself start or stop tweens.
    const bool applyNow = r.motion.delayMs == 0;
    auto apply = r.motion.apply;
    const double from = r.motion.from;
    tweens_.emplace(key, std::move(r));
    frames_.wake();
    if (applyNow && apply) apply(from);
}

void Tweener::stop(const void* object, const std::string& property) {
    auto it = tweens_.find({object, property});
    if (it != tweens_.end()) drop(it);
}

void Tweener::stopAll(const void* object) {
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        // Taken before drop() invalidates it; erasing from a std::map leaves the other iterators
        // valid.
        auto next = std::next(it);
        if (it->first.first == object) drop(it);
        it = next;
    }
}

bool Tweener::running(const void* object, const std::string& property) const {
    return tweens_.count({object, property}) != 0;
}

void Tweener::onFrame() {
    if (tweens_.empty()) return;
    // A tween's update is a callback of the logic, but for a plain one.
    auto advanced = [this](const void* object, bool plain) {
        if (plain && moved_) moved_(object);
        else logicRan();
    };
    // One reading for the whole frame, so tweens started together stay in step.
    const std::int64_t now = sched_.now();
    // Advance in start order; callbacks may start, stop or replace tweens.
    std::vector<std::pair<std::uint64_t, std::pair<const void*, std::string>>> order;
    order.reserve(tweens_.size());
    for (auto& [key, r] : tweens_) order.emplace_back(r.seq, key);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [seq, key] : order) {
        auto it = tweens_.find(key);
        // An earlier callback in this frame may have stopped or replaced this tween; a replacement
        // has a new seq and waits for the next frame.
        if (it == tweens_.end() || it->second.seq != seq) continue;
        Running& r = it->second;
        if (now < r.startMs) continue;
        const std::int64_t elapsed = now - r.startMs;
        // A duration of zero or less ends on the first frame after the delay. The entry is dropped
        // before the callbacks, so onDone can start a new tween on the same key without losing it.
        if (r.motion.durationMs <= 0 || elapsed >= r.motion.durationMs) {
            auto apply = std::move(r.motion.apply);
            auto done = std::move(r.motion.onDone);
            const double to = r.motion.to;
            const void* object = r.motion.object;
            const bool plain = r.motion.plain;
            drop(it);
            advanced(object, plain);
            if (apply) apply(to);
            if (done) {
                logicRan();
                done();
            }
            continue;
        }
        const double t = static_cast<double>(elapsed) / static_cast<double>(r.motion.durationMs);
        // For example, 100 to 200 over 400 ms with QuadOut, 100 ms in: t = 0.25, eased 0.4375,
        // value 143.75.
        const double v = r.motion.from + (r.motion.to - r.motion.from) * ease(r.motion.ease, t);
        advanced(r.motion.object, r.motion.plain);
        // A copy, because apply may stop its own tween and destroy the stored function while it
        // runs.
        auto apply = r.motion.apply;
        if (apply) apply(v);
    }
}

}  // namespace core
