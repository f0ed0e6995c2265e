#pragma once
// Drives a core::Scheduler from the Qt event loop: a single-shot timer fires
// when the earliest task is due and runs everything due by the monotonic
// clock, then re-arms. The scheduler's wake hook re-arms it whenever a new
// task may be earlier. Construct it after the scheduler and before the
// event loop starts; it replaces the scheduler's wake hook.
#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>

#include "core/scheduler.h"

namespace platform::qt {

class QtLoopDriver {
public:
    explicit QtLoopDriver(core::Scheduler& scheduler);
    ~QtLoopDriver();
    QtLoopDriver(const QtLoopDriver&) = delete;
    QtLoopDriver& operator=(const QtLoopDriver&) = delete;

    // The scheduler's start time moved on by the real time since construction.
    std::int64_t nowMs() const;

private:
    void arm();
    void fire();

    core::Scheduler& scheduler_;
    QElapsedTimer clock_;
    std::int64_t startMs_;
    QTimer timer_;
};

}  // namespace platform::qt
