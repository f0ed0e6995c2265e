#pragma once
// Idempotent handler sets: a handler is keyed by a name; attaching the same
// key twice keeps one attachment (the newest callable), detaching a key that
// is absent does nothing. Handlers run in the order they were first attached.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace core {

template <typename... Args>
class HandlerSet {
public:
    using Fn = std::function<void(Args...)>;

    void attach(const std::string& key, Fn fn) {
        for (auto& e : entries_)
            if (e.first == key) { e.second = std::move(fn); return; }
        entries_.emplace_back(key, std::move(fn));
    }
    void detach(const std::string& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == key) { entries_.erase(it); return; }
    }
    bool has(const std::string& key) const {
        for (auto& e : entries_) if (e.first == key) return true;
        return false;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Runs every handler attached when the call starts; a handler detached
    // by an earlier one in the same call does not run. Returns how many ran.
    int fire(Args... args) {
        auto keys = keysSnapshot();
        int ran = 0;
        for (auto& k : keys) {
            Fn fn;
            for (auto& e : entries_) if (e.first == k) { fn = e.second; break; }
            if (!fn) continue;
            fn(args...);
            ++ran;
        }
        return ran;
    }

private:
    std::vector<std::string> keysSnapshot() const {
        std::vector<std::string> k;
        k.reserve(entries_.size());
        for (auto& e : entries_) k.push_back(e.first);
        return k;
    }
    std::vector<std::pair<std::string, Fn>> entries_;
};

}  // namespace core
