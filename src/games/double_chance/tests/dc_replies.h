/*
 * Stateless builders return a fresh JSON object on each call, so a test can change a field before
 * replying with it. The lists from stakes feed betAccepted and reprintReply, which carry them
 * under different keys. The histories run newest first, and winReply repeats those of startReply
 * with the new draw in front, so the two replies agree when sent in that order.
 */
#pragma once
// The server's replies of one Double Chance draw: the start reply with the
// clock at a given second, the result reply of a number, an accepted ticket
// and a reprint; shared by the in-process tests and the terminal-sim
// scenario.
#include <string>
#include <vector>

#include "core/json.h"

namespace dc_test {

// Ten (or a hundred) zeros with the given stakes at their places.
inline core::Json stakes(std::size_t n, std::vector<std::pair<std::size_t, double>> at = {}) {
    core::Json list = core::Json::array();
    for (std::size_t i = 0; i < n; ++i) list.push_back(0);
    // If a place is given twice, the later stake wins. Places must stay below n to keep the list
    // at n entries; {3, 5} with n = 10 gives 0,0,0,5,0,0,0,0,0,0.
    for (auto [i, v] : at) list[i] = v;
    return list;
}

// The last result 47; three draws in the history.
inline core::Json startReply(double secondsGone, double gameTime = 90, double credit = 1000) {
    // The clock value is seconds elapsed, not left: startReply(6) leaves 84 of 90. The histories
    // line up by index, so 47 has andar 7 and bahar 4.
    return core::Json{{"status", true},
                      {"credit", credit},
                      {"win_position", 47},
                      {"double_history_andar", {7, 2, 5}},
                      {"double_history_bahar", {4, 0, 9}},
                      {"double_history", {47, 2, 95}},
                      {"bonus_history", {1, 3, 1}},
                      {"time_history", {"10:00", "09:58", "09:57"}},
                      {"game_time", gameTime},
                      {"time", secondsGone},
                      {"game_play", 5120},
                      {"next_draw", "2026-03-05 10:01:30"}};
}

// The number must be 0 to 99 for the split to give two digits: 7 gives andar 7 and bahar 0. The
// win amounts are not checked against each other, so callers pass a total that matches its parts.
inline core::Json winReply(int number, double win = 0, int bonus = 1, double credit = 1000, double digitWin = 0,
                           double numberWin = 0) {
    return core::Json{{"status", true},
                      {"credit", credit},
                      {"winNumber", number},
                      {"game_play", 5121},
                      {"next_draw", "2026-03-05 10:03:00"},
                      {"double_bonus", bonus},
                      {"winAmount", win},
                      {"winAndhar", digitWin},
                      {"winBahar", 0},
                      {"winDouble", numberWin},
                      {"double_history_andar", {number % 10, 7, 2, 5}},
                      {"double_history_bahar", {number / 10, 4, 0, 9}},
                      {"double_history", {number, 47, 2, 95}},
                      {"double_bonus_history", {bonus, 1, 3, 1}},
                      {"time_history", {"10:01", "10:00", "09:58", "09:57"}}};
}

// The total is sent as given, not summed from the lists; stakes of 5 and 10 need 15 here.
inline core::Json betAccepted(const std::string& id, const core::Json& andar, const core::Json& bahar,
                              const core::Json& numbers, double total) {
    // The draw time equals startReply's next_draw, which places the ticket in the draw being
    // played.
    return core::Json{{"status", true},
                      {"unique_id", id},
                      {"bet_andar", andar},
                      {"bet_bahar", bahar},
                      {"bet_double", numbers},
                      {"draw_time", "2026-03-05 10:01:30"},
                      {"bet_time", "2026-03-05 10:00:41"},
                      {"total_bet", total}};
}

// Both times lie before startReply's next draw, so this describes a ticket of an earlier draw.
inline core::Json reprintReply(const std::string& id, const core::Json& andar, const core::Json& bahar,
                               const core::Json& numbers, double total) {
    return core::Json{{"status", true},
                      {"unique_id", id},
                      {"single_bets_andar", andar},
                      {"single_bets_bahar", bahar},
                      {"double_bets", numbers},
                      {"draw_time", "2026-03-05 09:58:30"},
                      {"bet_time", "2026-03-05 09:57:12"},
                      {"total_bet", total}};
}

}  // namespace dc_test
