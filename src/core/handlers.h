#pragma once
// Idempotent handler sets: a handler is keyed by a name; attaching the same
// key twice keeps one attachment (the newest callable), detaching a key that
// is absent does nothing. Handlers run in the order they were first attached.
#include <array>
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
        const std::size_t n = entries_.size();
        if (n == 0) return 0;
        // The keys at the call's start; a few (the most a set holds at
        // every frame and tick) on the stack.
        std::array<std::string, 4> few;
        std::vector<std::string> many;
        std::string* keys = few.data();
        if (n > few.size()) {
            many.reserve(n);
            for (auto& e : entries_) many.push_back(e.first);
            keys = many.data();
        } else {
            for (std::size_t i = 0; i < n; ++i) few[i] = entries_[i].first;
        }
        int ran = 0;
        for (std::size_t i = 0; i < n; ++i) {
            Fn fn;
            for (auto& e : entries_) if (e.first == keys[i]) { fn = e.second; break; }
            if (!fn) continue;
            fn(args...);
            ++ran;
        }
        return ran;
    }

private:
    std::vector<std::pair<std::string, Fn>> entries_;
};

}  // namespace core
