#pragma once
// Keeps callbacks into the terminal out of the few places where the Qt
// platform has to wait inside a call (the keyring's answer): while a Hold is
// alive, callbacks that arrive from the event loop are queued and run, in
// order, from the event loop once the last Hold has ended. The scheduler's
// loop driver waits too, so no timer task runs inside such a call.
#include <functional>

namespace platform::qt {

class EventGate {
public:
    // Runs fn now, or queues it while a wait is in progress (or earlier
    // callbacks still wait to run).
    static void deliver(std::function<void()> fn);
    static bool held();

    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };
};

}  // namespace platform::qt
