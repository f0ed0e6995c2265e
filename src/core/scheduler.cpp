#include "core/scheduler.h"

#include <algorithm>
#include <exception>

#include "core/logic_mark.h"

namespace core {

Scheduler::Scheduler(std::int64_t startMs) : now_(startMs) {}

TaskId Scheduler::book(std::int64_t dueMs, std::function<void()> fn, bool quiet) {
    const TaskId id = ++seq_;
    const Key key{dueMs, id, quiet};
    const bool earliest = queue_.empty() || key < queue_.begin()->first;
    // Hints: a task due before all others goes first, and ids only grow, so
    // the index takes each new one at its end.
    const auto place = earliest ? queue_.begin() : queue_.end();
    if (spareTask_) {
        spareTask_.key() = key;
        spareTask_.mapped() = std::make_pair(id, std::move(fn));
        queue_.insert(place, std::move(spareTask_));
    } else {
        queue_.emplace_hint(place, key, std::make_pair(id, std::move(fn)));
    }
    if (spareIndex_) {
        spareIndex_.key() = id;
        spareIndex_.mapped() = key;
        index_.insert(index_.end(), std::move(spareIndex_));
    } else {
        index_.emplace_hint(index_.end(), id, key);
    }
    if (earliest && wake_ && !running_) wake_();
    return id;
}

void Scheduler::cancel(TaskId id) {
    auto it = index_.find(id);
    if (it == index_.end()) return;
    const bool wasFirst = !queue_.empty() && queue_.begin()->first.seq == it->second.seq &&
                          queue_.begin()->first.due == it->second.due;
    queue_.erase(it->second);
    index_.erase(it);
    if (wasFirst && wake_ && !running_) wake_();
}

bool Scheduler::pending(TaskId id) const { return index_.count(id) != 0; }

std::optional<std::int64_t> Scheduler::nextDue() const {
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first.due;
}

void Scheduler::runUntil(std::int64_t untilMs) {
    const bool outer = !running_;
    running_ = true;
    struct Reset {
        Scheduler& s;
        bool outer;
        ~Reset() {
            if (!outer) return;
            s.running_ = false;
            if (s.wake_) s.wake_();
        }
    } reset{*this, outer};

    while (!queue_.empty()) {
        auto it = queue_.begin();
        if (it->first.due > untilMs) break;
        const std::int64_t due = it->first.due;
        const bool quiet = it->first.quiet;
        auto fn = std::move(it->second.second);
        if (auto i = index_.find(it->second.first); i != index_.end()) spareIndex_ = index_.extract(i);
        spareTask_ = queue_.extract(it);
        now_ = std::max(now_, due);
        if (!fn) continue;
        if (!quiet) logicRan();
        if (!error_) {
            fn();
            continue;
        }
        try {
            fn();
        } catch (const std::exception& e) {
            error_(e.what());
        } catch (...) {
            error_("unknown exception");
        }
    }
    now_ = std::max(now_, untilMs);
}

}  // namespace core
