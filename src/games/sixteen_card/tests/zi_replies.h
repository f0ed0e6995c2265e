#pragma once
// The server's replies of one sixteen-card draw: the start reply with the
// clock at a given second and the result reply of a card code; shared by
// the in-process tests and the terminal-sim scenario.
#include "core/json.h"

namespace zi_test {

inline core::Json tenTimes() {
    core::Json t = core::Json::array();
    for (int k = 0; k < 10; ++k) t.push_back("09:5" + std::to_string(9 - k) + ":30");
    return t;
}

inline core::Json startReply(double secondsGone, double gameTime = 90, int lastCode = 26) {
    return core::Json{{"status", true},
                      {"credit", 1000},
                      {"win_position", lastCode},
                      {"history", {27, 13, 1, 52, 11, 40, 26, 37, 14, 50}},
                      {"bonus_history", {1, 2, 1, 1, 3, 1, 1, 1, 1, 10}},
                      {"time_history", tenTimes()},
                      {"game_time", gameTime},
                      {"time", secondsGone},
                      {"game_play", 812},
                      {"next_draw", "2026-03-05 13:05:00"}};
}

inline core::Json winReply(int code, double win = 0, int bonus = 1, double credit = 1000) {
    return core::Json{{"status", true},
                      {"credit", credit},
                      {"winNumber", code},
                      {"game_play", 812},
                      {"next_draw", "2026-03-05 10:03:00"},
                      {"winAmount", win},
                      {"double_bonus", bonus},
                      {"ace_finalposition", code},
                      {"history", {code, 27, 13, 1, 52, 11, 40, 26, 37, 14}},
                      {"double_bonus_history", {bonus, 1, 2, 1, 1, 3, 1, 1, 1, 1}},
                      {"time_history", tenTimes()}};
}

}  // namespace zi_test
