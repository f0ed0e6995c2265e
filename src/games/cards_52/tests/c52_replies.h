#pragma once
// The server's replies of one 52-card draw: the start reply with the clock
// at a given second, and the result reply of a card; shared by the
// in-process tests and the terminal-sim scenario.
#include "core/json.h"

namespace c52_test {

inline core::Json startReply(double secondsGone) {
    return core::Json{{"status", true},
                      {"credit", 1000},
                      {"win_position", 45},
                      {"history", {45, 0, 51}},
                      {"times", {"10:00", "09:58", "09:56"}},
                      {"history_bonus", {1, 4, 1}},
                      {"game_time", 90},
                      {"time", secondsGone},
                      {"game_play", 7001},
                      {"next_draw", "2026-03-05 13:05:00"}};
}

inline core::Json winReply(int code, double win = 0, int bonus = 1, double credit = 1000) {
    return core::Json{{"status", true},
                      {"credit", credit},
                      {"winNumber", code},
                      {"game_play", 7002},
                      {"next_draw", "2026-03-05 13:07:00"},
                      {"winAmount", win},
                      {"double_bonus", bonus},
                      {"history", {code, 45, 0, 51}},
                      {"times", {"10:02", "10:00", "09:58", "09:56"}},
                      {"history_bonus", {bonus, 1, 4, 1}}};
}

}  // namespace c52_test
