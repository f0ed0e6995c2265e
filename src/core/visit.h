#pragma once
// Visits: each showing of a screen starts a new visit. Timers, frame
// handlers and tweens started during a visit are stopped when it ends, and
// request and socket handlers compare the visit they were started in with
// the current one before they act (the screen guard).
#include <cstdint>
#include <functional>
#include <map>

namespace core {

using VisitId = std::uint64_t;

class VisitTracker {
public:
    VisitId current() const { return current_; }
    bool isCurrent(VisitId v) const { return v == current_; }

    // Ends the current visit (running every cleanup registered in it, in
    // the reverse order of registration) and starts a new one.
    VisitId begin();

    // Registers a cleanup to run when the current visit ends. Returns a
    // token for forget().
    std::uint64_t onEnd(std::function<void()> cleanup);
    void forget(std::uint64_t token);

private:
    VisitId current_ = 0;
    std::uint64_t next_ = 1;
    std::map<std::uint64_t, std::function<void()>> cleanups_;
};

}  // namespace core
