#include "platform/qt/qt_loop.h"

#include <algorithm>

#include "platform/qt/qt_gate.h"

namespace platform::qt {

QtLoopDriver::QtLoopDriver(core::Scheduler& scheduler) : scheduler_(scheduler), startMs_(scheduler.now()) {
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    scheduler_.setWakeHook([this] { arm(); });
    arm();
}

QtLoopDriver::~QtLoopDriver() {
    scheduler_.setWakeHook(nullptr);
    timer_.stop();
}

std::int64_t QtLoopDriver::nowMs() const { return startMs_ + clock_.elapsed(); }

void QtLoopDriver::arm() {
    const auto next = scheduler_.nextDue();
    if (!next) {
        timer_.stop();
        return;
    }
    const std::int64_t wait = std::max<std::int64_t>(0, *next - nowMs());
    timer_.start(static_cast<int>(std::min<std::int64_t>(wait, 24LL * 3600 * 1000)));
}

void QtLoopDriver::fire() {
    if (EventGate::held()) {
        // Inside a call that waits (the keyring): no task runs in it.
        timer_.start(5);
        return;
    }
    scheduler_.runUntil(nowMs());
    arm();
}

}  // namespace platform::qt
