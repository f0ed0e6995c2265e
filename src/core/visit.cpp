#include "core/visit.h"

namespace core {

VisitId VisitTracker::begin() {
    // Cleanups registered while others run (still in the ending visit) run too.
    while (!cleanups_.empty()) {
        auto last = std::prev(cleanups_.end());
        auto fn = std::move(last->second);
        cleanups_.erase(last);
        if (fn) fn();
    }
    return ++current_;
}

std::uint64_t VisitTracker::onEnd(std::function<void()> cleanup) {
    const std::uint64_t token = next_++;
    cleanups_.emplace(token, std::move(cleanup));
    return token;
}

void VisitTracker::forget(std::uint64_t token) { cleanups_.erase(token); }

}  // namespace core
