#pragma once
// The server's replies of one Pakko Joker draw: the start reply with the
// clock at a given second, and the result reply of a card; shared by the
// in-process tests and the headless terminal's draw scenario.
#include "core/json.h"

namespace pj_test {

inline core::Json startReply(double secondsGone, double gameTime = 90) {
    return core::Json{{"status", true},
                      {"credit", 1000},
                      {"win_position", 41},
                      {"history", {31, 12, 41, 11, 43, 22, 33, 13, 21, 42}},
                      {"bonus_history", {1, 3, 1, 1, 2, 1, 1, 1, 1, 1}},
                      {"time_history",
                       {"10:00", "09:58", "09:57", "09:55", "09:54", "09:52", "09:51", "09:49", "09:48", "09:46"}},
                      {"game_time", gameTime},
                      {"time", secondsGone},
                      {"game_play", 812},
                      {"next_draw", "2026-03-05 18:07:30"}};
}

inline core::Json winReply(int code, double win = 0, int bonus = 1, double credit = 1000) {
    return core::Json{{"status", true},
                      {"credit", credit},
                      {"winNumber", code},
                      {"joker_finalposition", code},
                      {"game_play", 812},
                      {"next_draw", "2026-03-05 18:09:00"},
                      {"double_bonus", bonus},
                      {"winAmount", win},
                      {"history", {code, 31, 12, 41, 11, 43, 22, 33, 13, 21}},
                      {"double_bonus_history", {bonus, 1, 3, 1, 1, 2, 1, 1, 1, 1}},
                      {"time_history", {"18:07", "10:00", "09:58", "09:57", "09:55", "09:54", "09:52", "09:51",
                                        "09:49", "09:48"}}};
}

}  // namespace pj_test
