/*
 * Turns loosely typed JSON values into optional numbers and text, so that a missing key, a wrong
 * type or malformed text comes back as nullopt. The lookups by key first make sure they hold an
 * object, then hand what they find to the converters. The status tests accept one exact JSON type
 * each, so a reply whose status is missing or, say, a number fails all three.
 */
#include "core/json.h"

#include <charconv>
#include <cmath>

#include "core/dates.h"

namespace core {

std::optional<Json> parseJson(const std::string& text) {
    try {
        Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (j.is_discarded()) return std::nullopt;
        return j;
    } catch (...) {
        return std::nullopt;
    }
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::optional<double> parseDecimal(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    if (b == e) return std::nullopt;
    // Digits, one sign, a point and an exponent only: no "inf", "nan" or hex.
    for (std::size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    // from_chars takes no leading plus, so it is skipped here; a second sign is refused, since
    // "+-5" would otherwise read as -5.
    if (text[b] == '+') {
        ++b;
        if (b == e || text[b] == '-' || text[b] == '+') return std::nullopt;
    }
    double v = 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // The whole text must be used up: "1-2" stops after the 1 and is refused, and "1e999" fails as
    // out of range.
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<double> toNumber(const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (v.is_string()) return parseDecimal(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> numberAt(const Json& obj, const std::string& key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    return toNumber(*it);
}

int boundedInt(double v, int lo, int hi) {
    // Written negated so that NaN, which fails every comparison, leaves here and never reaches the
    // cast; 7.9 within 0..10 gives 7.
    if (!(v >= lo)) return lo;
    if (!(v <= hi)) return hi;
    return static_cast<int>(v);
}

std::optional<std::string> toText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Unsigned comes first because is_number_integer is true for unsigned values too, and those
    // beyond the signed range would come out negative.
    if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
    if (v.is_number_float()) return shortestDecimal(v.get<double>());
    return std::nullopt;
}

std::optional<std::string> textAt(const Json& obj, const std::string& key) {
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find(key);
    if (it == obj.end()) return std::nullopt;
    return toText(*it);
}

bool statusIsTrue(const Json& reply) {
    if (!reply.is_object()) return false;
    auto it = reply.find("status");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

bool statusIsFalse(const Json& reply) {
    if (!reply.is_object()) return false;
    auto it = reply.find("status");
    return it != reply.end() && it->is_boolean() && !it->get<bool>();
}

bool statusIsWait(const Json& reply) {
    if (!reply.is_object()) return false;
    auto it = reply.find("status");
    return it != reply.end() && it->is_string() && it->get_ref<const std::string&>() == "wait";
}

}  // namespace core
