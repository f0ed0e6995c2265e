/*
 * Reads a reply's keys through the converters of core/json.h and gathers failures in one flag
 * instead of stopping at the first. A failed read still returns a value (zero, the lower bound, or
 * an empty text or list), so reading can go on. Nothing sets the flag back to true, so one check
 * after the last read covers them all.
 */
#include "core/reply.h"

#include <cmath>

namespace core {

namespace {
// NaN fails the first comparison and infinity the range, so a value that passes fits an int.
bool isWholeWithin(double v, int lo, int hi) { return std::floor(v) == v && v >= lo && v <= hi; }
}  // namespace

bool ReplyReader::given(const std::string& key) const {
    if (!reply_.is_object()) return false;
    auto it = reply_.find(key);
    return it != reply_.end() && !it->is_null();
}

double ReplyReader::number(const std::string& key) {
    auto v = numberAt(reply_, key);
    if (!v) ok_ = false;
    return v.value_or(0);
}

double ReplyReader::numberOr(const std::string& key, double fallback) {
    // Only an absent or null key gets the fallback; a value of the wrong form still marks the
    // reply unreadable.
    return given(key) ? number(key) : fallback;
}

int ReplyReader::whole(const std::string& key, int lo, int hi) {
    const double v = number(key);
    if (!isWholeWithin(v, lo, hi)) {
        ok_ = false;
        return lo;
    }
    return static_cast<int>(v);
}

double ReplyReader::seconds(const std::string& key) {
    const double v = number(key);
    if (!(v >= -kMaxReplySeconds && v <= kMaxReplySeconds)) {
        ok_ = false;
        return 0;
    }
    return v;
}

std::string ReplyReader::text(const std::string& key) {
    if (reply_.is_object()) {
        auto it = reply_.find(key);
        if (it != reply_.end() && it->is_null()) return {};
    }
    auto v = textAt(reply_, key);
    if (!v) ok_ = false;
    return v.value_or(std::string());
}

Json ReplyReader::list(const std::string& key, const std::function<bool(const Json&)>& check) {
    auto it = reply_.is_object() ? reply_.find(key) : reply_.end();
    if (it == reply_.end() || !it->is_array() || (check && !check(*it))) {
        ok_ = false;
        return Json::array();
    }
    return *it;
}

std::function<bool(const Json&)> wholesWithin(int lo, int hi) {
    return [lo, hi](const Json& list) {
        if (!list.is_array()) return false;
        for (const auto& e : list) {
            if (e.is_null()) continue;
            auto v = toNumber(e);
            if (!v || !isWholeWithin(*v, lo, hi)) return false;
        }
        return true;
    };
}

}  // namespace core
