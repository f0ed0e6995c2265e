/*
 * Converts between millisecond timestamps, calendar fields and display text, and formats numbers.
 * Both directions of DateTime go through a day count from 1970-01-01: daysFromCivil and
 * civilFromDays are inverses, and floorDiv keeps them right before 1970. The text helpers work at
 * fixed character positions, so they depend on the server's column layout rather than on parsing.
 * No state is shared between calls.
 */
#include "core/dates.h"

#include <charconv>
#include <cmath>

namespace core {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

// Rounds towards minus infinity, where plain division rounds towards zero: floorDiv(-1, 86400000)
// is -1, not 0. The remainders taken from it are therefore never negative for a positive b.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last. For 2026-03-05, era is 5, yoe 26, doy 4 and doe 9500, which gives day 20517.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days gathered so far before dividing by 365; the last term keeps the
    // final day of a 400-year era, doe 146096, in year 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Writes out only on success, so callers keep their preset value when the text is short or holds a
// non-digit.
bool digitsAt(const std::string& s, std::size_t pos, std::size_t n, int& out) {
    if (pos + n > s.size()) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

// The width counts digits only, so -5 at width 4 becomes "-0005".
std::string padded(int v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

std::string cut(const std::string& s, std::size_t from, std::size_t count) {
    // substr throws when the start lies beyond the end; a count that is too long is simply
    // clipped.
    if (from >= s.size()) return {};
    return s.substr(from, count);
}

}  // namespace

DateTime DateTime::fromEpochMs(std::int64_t ms) {
    DateTime t;
    const std::int64_t days = floorDiv(ms, kMsPerDay);
    // Lies in 0..86399999 even for negative input: ms -1 gives 1969-12-31 23:59:59.999.
    std::int64_t rest = ms - days * kMsPerDay;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    t.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    t.second = static_cast<int>(rest / 1000);
    t.millisecond = static_cast<int>(rest % 1000);
    return t;
}

std::int64_t DateTime::toEpochMs() const {
    // Widening comes before multiplying, since 597 hours in milliseconds already exceed a 32-bit
    // int. Fields are not range-checked; hour 24 lands on the next day.
    return daysFromCivil(year, month, day) * kMsPerDay + static_cast<std::int64_t>(hour) * 3600000 +
           static_cast<std::int64_t>(minute) * 60000 + static_cast<std::int64_t>(second) * 1000 + millisecond;
}

std::optional<DateTime> DateTime::parseIso(const std::string& text) {
    // YYYY-MM-DDTHH:MM:SS (a blank in place of the T is taken too)
    if (text.size() != 19) return std::nullopt;
    DateTime t;
    if (!digitsAt(text, 0, 4, t.year) || text[4] != '-' || !digitsAt(text, 5, 2, t.month) || text[7] != '-' ||
        !digitsAt(text, 8, 2, t.day) || (text[10] != 'T' && text[10] != ' ') || !digitsAt(text, 11, 2, t.hour) ||
        text[13] != ':' || !digitsAt(text, 14, 2, t.minute) || text[16] != ':' || !digitsAt(text, 17, 2, t.second))
        return std::nullopt;
    // Digits alone do not make a date: 2026-02-29 is refused here. Milliseconds keep their default
    // of 0.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

// Milliseconds are dropped, so a round trip through parseIso returns the whole second.
std::string DateTime::iso() const {
    return padded(year, 4) + "-" + padded(month, 2) + "-" + padded(day, 2) + "T" + padded(hour, 2) + ":" +
           padded(minute, 2) + ":" + padded(second, 2);
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

int weekday(int year, int month, int day) {
    // 1970-01-01 was a Thursday.
    const std::int64_t days = daysFromCivil(year, month, day);
    // The remainder of a negative number is negative, hence the second step: 1969-12-27 is day -5,
    // giving -1, then 6 for Saturday.
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

std::string serverCut(const std::string& serverDateTime, int from, int to) {
    if (from < 0) from = 0;
    // Tested after from is raised to 0, so a negative to also gives an empty text and the count
    // below is at least 1.
    if (to < from) return {};
    return cut(serverDateTime, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1));
}

std::string gridDateTime(const std::string& s) {
    if (s.empty()) return {};
    // Written into one text (a history reply holds two of these a ticket).
    auto put = [&s](std::string& out, std::size_t from, std::size_t count) {
        // append throws when its start is past the end, so short text just leaves its part out.
        if (from < s.size()) out.append(s, from, count);
    };
    std::string out;
    out.reserve(s.size() + 4);
    put(out, 8, 2);
    out += '/';
    put(out, 5, 2);
    out += '/';
    put(out, 0, 4);
    int h = 0;
    // A date without a time shows alone: no AM or PM.
    if (!digitsAt(s, 11, 2, h)) {
        put(out, 10, 10);
        return out;
    }
    // Only these hours are rewritten: the two digits at 11 are replaced and copying resumes at the
    // colon, 13. Hour 00 takes the path below and stays "00" with AM.
    if (h > 12) {
        out += ' ';
        out += std::to_string(h - 12);
        put(out, 13, 10);
        out += "PM";
        return out;
    }
    put(out, 10, 10);
    out += h == 12 ? "PM" : "AM";
    return out;
}

std::string twoDigits(int n) {
    if (n >= 0 && n < 10) return "0" + std::to_string(n);
    return std::to_string(n);
}

std::string shortestDecimal(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which would otherwise print as "-0".
    if (v == 0) return "0";
    // Fixed notation never uses an exponent, so very large or small doubles need over 300
    // characters.
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

double cents(double v) {
    if (!std::isfinite(v)) return v;
    return std::round(v * 100) / 100;
}

std::string twoDecimals(double v) {
    if (!std::isfinite(v)) return shortestDecimal(v);
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    std::string s(buf, ptr);
    // Small negatives such as -0.004 round to zero but keep their sign.
    if (s == "-0.00") s = "0.00";
    return s;
}

}  // namespace core
