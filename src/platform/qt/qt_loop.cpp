#include "platform/qt/qt_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <vector>

#include "core/raised_flag.h"
#include "platform/qt/qt_gate.h"

namespace platform::qt {

namespace {

QtLoopDriver::Monotonic steadyClock() {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return [clock] { return static_cast<std::int64_t>(clock->elapsed()); };
}

// Sees every event of the application's thread before its receiver does.
class CatchUpFilter final : public QObject {
public:
    explicit CatchUpFilter(std::function<void()> catchUp) : catchUp_(std::move(catchUp)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        catchUp_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> catchUp_;
};

// The drivers' timers (most often one).
std::vector<const QObject*>& loopTimers() {
    static std::vector<const QObject*> timers;
    return timers;
}

}  // namespace

bool QtLoopDriver::isLoopTimer(const QObject* o) {
    const auto& timers = loopTimers();
    return std::find(timers.begin(), timers.end(), o) != timers.end();
}

QtLoopDriver::QtLoopDriver(core::Scheduler& scheduler, Monotonic monotonic)
    : scheduler_(scheduler),
      monotonic_(monotonic ? std::move(monotonic) : steadyClock()),
      monotonicStart_(monotonic_()),
      startMs_(scheduler.now()) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    loopTimers().push_back(&timer_);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    scheduler_.setWakeHook([this] { arm(); });
    if (auto* app = QCoreApplication::instance()) {
        filter_ = std::make_unique<CatchUpFilter>([this] { scheduler_.catchUp(nowMs()); });
        app->installEventFilter(filter_.get());
    }
    arm();
}

QtLoopDriver::~QtLoopDriver() {
    if (filter_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(filter_.get());
    // The hook captures this, so it must be gone before the members are.
    scheduler_.setWakeHook(nullptr);
    timer_.stop();
    auto& timers = loopTimers();
    timers.erase(std::remove(timers.begin(), timers.end(), &timer_), timers.end());
}

// With the scheduler at 5000 and the monotonic clock at 120 on construction, a reading of 370
// gives 5250.
std::int64_t QtLoopDriver::nowMs() const { return startMs_ + (monotonic_() - monotonicStart_); }

void QtLoopDriver::holdQuietTasks(std::optional<std::int64_t> until) {
    // While holding, a further call can only tighten the limit: 500 becomes 300 when 300 is given,
    // and stays when 700 or none is.
    if (holding_ && (!until || (holdUntil_ && *holdUntil_ <= *until))) return;
    if (until) holdUntil_ = holding_ && holdUntil_ ? std::min(*holdUntil_, *until) : *until;
    holding_ = true;
    arm();
}

void QtLoopDriver::releaseQuietTasks() {
    if (!holding_) return;
    holding_ = false;
    holdUntil_.reset();
    // (Inside a turn of the timer, or a call that waits, the turn runs them.)
    if (!firing_ && !EventGate::held()) scheduler_.runUntil(nowMs());
    arm();
}

void QtLoopDriver::arm() {
    auto next = scheduler_.nextDue();
    // Held frames wait a second at most: never a long run of them at once.
    if (holding_ && next) {
        std::int64_t held = std::min(scheduler_.nextLoudDue().value_or(*next + kHoldMs), *next + kHoldMs);
        if (holdUntil_) held = std::min(held, std::max(*next, *holdUntil_));
        next = held;
    }
    if (!next) {
        timer_.stop();
        armedFor_.reset();
        return;
    }
    // A turn re-arms it once its tasks ran (the scheduler's wake hook) and
    // again as it ends: the timer already armed for that time is left as it
    // is (a start is a timer unregistered and registered again).
    if (armedFor_ == next && timer_.isActive()) return;
    const std::int64_t wait = std::max<std::int64_t>(0, *next - nowMs());
    timer_.start(static_cast<int>(std::min<std::int64_t>(wait, 24LL * 3600 * 1000)));
    armedFor_ = next;
    ++timerStarts_;
}

void QtLoopDriver::fire() {
    holding_ = false;
    holdUntil_.reset();
    const core::RaisedFlag firing{firing_};
    if (EventGate::held()) {
        // Inside a call that waits (the keyring): no task runs in it.
        timer_.start(5);
        armedFor_.reset();
        ++timerStarts_;
        if (afterTasks_) afterTasks_();
        return;
    }
    scheduler_.runUntil(nowMs());
    arm();
    if (afterTasks_) afterTasks_();
}

}  // namespace platform::qt
