/*
 * Turns seconds left and server times into display text. The countdown forms share one clean-up
 * step, so they agree on the second shown and differ only in padding and separator. The next-draw
 * forms cut characters by position and do not parse the date.
 */
#include "games/common/clock_text.h"

#include <cmath>

#include "core/dates.h"
#include "core/json.h"

namespace games::common {

namespace {
// The whole seconds left: a fraction is cut off and nothing below 0 shows.
long long wholeSeconds(double remaining) {
    // Written as a negation so that NaN also gives 0.
    if (!(remaining > 0)) return 0;
    return static_cast<long long>(core::boundedInt(std::floor(remaining), 0, 1 << 30));
}
std::string minutesAnd(double remaining, const char* separator) {
    const long long r = wholeSeconds(remaining);
    // The zero is fixed text: 600 seconds read 010:00 here, but 10:00 in
    // twoDigitMinutesSecondsText.
    return "0" + std::to_string(r / 60) + separator + core::twoDigits(static_cast<int>(r % 60));
}
}  // namespace

std::string minutesSpacedSecondsText(double remaining) { return minutesAnd(remaining, " : "); }
std::string minutesSecondsText(double remaining) { return minutesAnd(remaining, ":"); }
std::string twoDigitMinutesSecondsText(double remaining) {
    const long long r = wholeSeconds(remaining);
    const long long m = r / 60;
    return (m < 10 ? "0" : "") + std::to_string(m) + ":" + core::twoDigits(static_cast<int>(r % 60));
}
std::string secondsText(double remaining) { return std::to_string(wholeSeconds(remaining)); }
std::string twoDigitSecondsText(double remaining) {
    const long long r = wholeSeconds(remaining);
    // Only values below ten are padded; 120 stays 120.
    return r < 10 ? core::twoDigits(static_cast<int>(r)) : std::to_string(r);
}

std::string nextDrawText(const std::string& serverDateTime, NextDrawForm form) {
    switch (form) {
        case NextDrawForm::Whole: return serverDateTime;
        case NextDrawForm::HoursMinutes: return core::serverCut(serverDateTime, 11, 15);
        case NextDrawForm::HoursMinutesSeconds: return core::serverCut(serverDateTime, 11, 18);
    }
    // Reached only by a value outside the enumerators.
    return serverDateTime;
}

std::string twelveHourText(const std::string& hhmmss) {
    const std::string hh = hhmmss.substr(0, 2);
    int h = 0;
    bool digits = hh.size() == 2;
    // Anything but two digits leaves h at 0, so the text passes through with AM.
    for (char c : hh) digits = digits && c >= '0' && c <= '9';
    if (digits) h = (hh[0] - '0') * 10 + (hh[1] - '0');
    // 18:09:00 has h = 18 and becomes 06:09 PM.
    if (h > 12) return core::twoDigits(h - 12) + ":" + core::serverCut(hhmmss, 3, 4) + " PM";
    return hhmmss.substr(0, 5) + (h < 12 ? " AM" : " PM");
}

}  // namespace games::common
