#pragma once
// Dates and numbers as the terminal shows them.
#include <cstdint>
#include <optional>
#include <string>

namespace core {

struct DateTime {
    int year = 1970, month = 1, day = 1;  // month 1-12
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    static DateTime fromEpochMs(std::int64_t ms);  // as local time == UTC fields here
    std::int64_t toEpochMs() const;
    DateTime plusMs(std::int64_t ms) const { return fromEpochMs(toEpochMs() + ms); }
    // "2026-03-05T18:07:30"
    static std::optional<DateTime> parseIso(const std::string& text);
    std::string iso() const;
};

int daysInMonth(int year, int month);
// 0 = Sunday .. 6 = Saturday
int weekday(int year, int month, int day);

// Characters from..to (counted from 0, both included) of a server date-time
// text "YYYY-MM-DD HH:MM:SS"; shorter text gives what exists.
std::string serverCut(const std::string& serverDateTime, int from, int to);

// "2026-03-05 18:07:30" -> "05/03/2026 6:07:30PM"; hours 13-23 minus 12 (no
// leading zero), others as sent, AM before noon, PM from noon; a date
// without a time ("2026-03-05") shows the date alone, an empty text nothing.
std::string gridDateTime(const std::string& serverDateTime);

// Two-digit text with a leading zero below 10.
std::string twoDigits(int n);

// Shortest decimal text that reads back as the same double: 12 -> "12",
// 12.5 -> "12.5", 0.1 -> "0.1", -3 -> "-3".
std::string shortestDecimal(double v);
// A balance or total held to the cent: 5.2999999999999545 -> 5.3.
double cents(double v);
// Fixed two decimals: 12 -> "12.00".
std::string twoDecimals(double v);

}  // namespace core
