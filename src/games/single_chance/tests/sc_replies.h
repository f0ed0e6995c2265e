#pragma once
// The server's replies of one 0-9 wheel draw: the start reply with the clock
// at a given second, and the result reply of a digit; shared by the
// in-process tests and the terminal-sim draw scenario.
#include "core/json.h"

namespace sc_test {

inline core::Json startReply(double secondsGone, double gameTime = 90) {
    return core::Json{{"status", true},
                      {"credit", 1000},
                      {"win_position", 6},
                      {"fortune_history", {6, 2, 9}},
                      {"bonus_history", {1, 3, 1}},
                      {"time_history", {"10:00:00", "09:58:30", "09:57:00"}},
                      {"game_time", gameTime},
                      {"fortune_time", secondsGone},
                      {"game_play", 4411},
                      {"next_draw", "2026-03-05 10:01:30"}};
}

inline core::Json winReply(int digit, double win = 0, int bonus = 1, double credit = 1000) {
    return core::Json{{"status", true},
                      {"credit", credit},
                      {"winNumber", digit},
                      {"game_play", 4412},
                      {"next_draw", "2026-03-05 10:03:00"},
                      {"double_bonus", bonus},
                      {"winAmount", win},
                      {"history", {digit, 6, 2, 9}},
                      {"bonus_history", {bonus, 1, 3, 1}},
                      {"time_history", {"10:01:30", "10:00:00", "09:58:30", "09:57:00"}},
                      {"fortune_finalposition", digit}};
}

}  // namespace sc_test
