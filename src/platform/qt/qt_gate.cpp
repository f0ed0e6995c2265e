/*
 * Runs callbacks at once when nothing holds them back, and otherwise keeps them in one queue that
 * a zero-delay timer empties from the event loop. Holds nest through a shared depth count, and the
 * end of the last one arms the timer. The shared state has no lock, so calls belong on one thread.
 */
#include "platform/qt/qt_gate.h"

#include <QTimer>
#include <cstdio>
#include <deque>
#include <exception>

namespace platform::qt {

namespace {
int depth = 0;
bool flushArmed = false;
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
}

void armFlush();

// No exception leaves a handler: a callback that throws is reported and the
// terminal goes on with the next event.
void run(const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "event handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "event handler failed\n");
    }
}

void flush() {
    // Cleared first: a flush that fires inside a Hold runs nothing, and the end of that Hold must
    // be able to arm another.
    flushArmed = false;
    while (depth == 0 && !queue().empty()) {
        auto fn = std::move(queue().front());
        queue().pop_front();
        run(fn);
    }
    if (depth == 0 && !queue().empty()) armFlush();
}

void armFlush() {
    if (flushArmed) return;
    flushArmed = true;
    QTimer::singleShot(0, [] { flush(); });
}
}  // namespace

void EventGate::deliver(std::function<void()> fn) {
    // A callback that finds others queued goes behind them, even with no Hold, to keep the order.
    if (depth == 0 && queue().empty()) {
        run(fn);
        return;
    }
    queue().push_back(std::move(fn));
    if (depth == 0) armFlush();
}

bool EventGate::held() { return depth > 0; }

EventGate::Hold::Hold() { ++depth; }

EventGate::Hold::~Hold() {
    if (--depth == 0 && !queue().empty()) armFlush();
}

}  // namespace platform::qt
