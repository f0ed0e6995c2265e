#include "platform/qt/qt_gate.h"

#include <QTimer>
#include <deque>

namespace platform::qt {

namespace {
int depth = 0;
bool flushArmed = false;
std::deque<std::function<void()>>& queue() {
    static std::deque<std::function<void()>> q;
    return q;
}

void armFlush();

void flush() {
    flushArmed = false;
    while (depth == 0 && !queue().empty()) {
        auto fn = std::move(queue().front());
        queue().pop_front();
        if (fn) fn();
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
    if (depth == 0 && queue().empty()) {
        if (fn) fn();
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
