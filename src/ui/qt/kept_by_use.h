#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui::qt {

// What was worked out for each key (a text's layout, by the control that
// draws it), bounded in entries. Past the bound the quarter used least
// recently goes, not the whole: what the screens shown lately use stays,
// and a long run through many screens never lays out everything again at
// once. An entry taken is the one used most recently, so a reference to
// it holds over the next take of another.
template <class Key, class Value, class Hash = std::hash<Key>>
class KeptByUse {
public:
    explicit KeptByUse(std::size_t bound) : bound_(std::max<std::size_t>(bound, 4)) {}

    // The entry of key (a new one default-made); drop(value) is called on
    // each entry that goes to make room.
    template <class Drop>
    Value& take(const Key& key, Drop&& drop) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            if (entries_.size() >= bound_) dropLeastUsed(drop);
            it = entries_.try_emplace(key).first;
        }
        it->second.used = ++uses_;
        return it->second.value;
    }
    Value& take(const Key& key) {
        return take(key, [](Value&) {});
    }

    std::size_t size() const { return entries_.size(); }
    std::size_t bound() const { return bound_; }

private:
    struct Entry {
        Value value{};
        std::uint64_t used = 0;
    };

    template <class Drop>
    void dropLeastUsed(Drop& drop) {
        std::vector<std::uint64_t> used;
        used.reserve(entries_.size());
        for (const auto& [key, e] : entries_) used.push_back(e.used);
        // Uses are never equal: those below the quarter's are the quarter.
        const auto cut = used.begin() + static_cast<std::ptrdiff_t>(used.size() / 4);
        std::nth_element(used.begin(), cut, used.end());
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.used < *cut) {
                drop(it->second.value);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::size_t bound_;
    std::uint64_t uses_ = 0;
    std::unordered_map<Key, Entry, Hash> entries_;
};

}  // namespace ui::qt
