#pragma once
// The texts of a draw's clock and of the next draw's time, one routine for
// each form the games show.
#include <string>

namespace games::common {

// ---- seconds left (negative counts as 0; a fraction is cut off)
// "0", the whole minutes, " : ", two-digit seconds: 90 -> "01 : 30".
std::string minutesSpacedSecondsText(double remaining);
// "0", the whole minutes, ":", two-digit seconds: 90 -> "01:30".
std::string minutesSecondsText(double remaining);
// The whole minutes with two digits at least, ":", two-digit seconds:
// 90 -> "01:30", 600 -> "10:00".
std::string twoDigitMinutesSecondsText(double remaining);
// The seconds as a plain whole number: 87, 9, 0.
std::string secondsText(double remaining);
// The seconds with two digits at least: 87, 09, 00.
std::string twoDigitSecondsText(double remaining);

// ---- the next draw's time, from the server's date-time text
// (YYYY-MM-DD HH:MM:SS)
enum class NextDrawForm {
    Whole,               // the text as sent
    HoursMinutes,        // characters 11 to 15: "18:09"
    HoursMinutesSeconds, // characters 11 to 18: "18:09:00"
};
std::string nextDrawText(const std::string& serverDateTime, NextDrawForm form);
// A time HH:MM:SS in the 12-hour form: hours above 12 less 12 with two
// digits, the colon and the minutes, " PM"; otherwise the first five
// characters and " AM" before noon, " PM" at noon (13:05:00 -> "01:05 PM",
// 00:15:00 -> "00:15 AM"; an empty text -> " AM").
std::string twelveHourText(const std::string& hhmmss);

}  // namespace games::common
