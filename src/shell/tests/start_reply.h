#pragma once
// Good replies of the server (a login, and a start reply with a key for
// every game) and the two refusal texts a blocked game shows: shared by the
// in-process fixtures and tests and the terminal-sim scenarios.
#include <string>

#include "core/json.h"

namespace shell::testing {

// A good login reply from the server of the given version.
inline core::Json goodLogin(const core::Json& version = "4.0", int uid = 17, const core::Json& credit = 1000) {
    return core::Json{{"status", true},     {"version", version}, {"uid", uid},     {"credit", credit},
                      {"api_token", "tok"}, {"name", "agent7"},   {"stocke", "s1"}, {"welcome_message", "hello"}};
}

// One start reply with a key for every game; a game whose values the
// shared ones do not fit (card codes, histories of ten draws) gets its own
// values of those keys when its server id is given.
inline core::Json startReply(const std::string& gameId = {}) {
    core::Json r{{"status", true},
                      {"credit", 250.5},
                      {"win_position", 7},
                      {"history", {3, 1}},
                      {"bonus_history", {1, 2}},
                      {"time_history", {"10:00", "10:01"}},
                      {"fortune_history", {1, 2}},
                      {"fortune_time", 25},
                      {"double_history_andar", {1}},
                      {"double_history_bahar", {2}},
                      {"double_history", {12}},
                      {"tripple_history_singles", {7}},
                      {"tripple_history_doubles", {0}},
                      {"tripple_history_tripples", {7}},
                      {"times", {"t"}},
                      {"history_bonus", {1}},
                      {"history_time", {"t"}},
                      {"game_time", 100},
                      {"time", 30},
                      {"game_play", 1234},
                      {"next_draw", "2026-03-05 18:09:00"},
                      {"bonus", 2},
                      {"bot_rotation_value", 45},
                      {"roulette_total_bet", 0},
                      {"roulette_won_amount", 0},
                      {"roulette_history", {37, 5}},
                      {"roulette_time", 15}};
    if (gameId == "86") {
        r["win_position"] = 41;
        r["history"] = {31, 12, 41, 11, 43, 22, 33, 13, 21, 42};
        r["bonus_history"] = {1, 2, 1, 1, 3, 1, 1, 1, 1, 1};
        r["time_history"] = {"10:00", "09:58", "09:57", "09:55", "09:54", "09:52", "09:51", "09:49", "09:48", "09:46"};
    }
    if (gameId == "87") {
        r["win_position"] = 13;
        r["history"] = {27, 13, 1, 52, 11, 40, 26, 37, 14, 50};
        r["bonus_history"] = {1, 2, 1, 1, 1, 1, 1, 1, 1, 1};
        r["time_history"] = {"10:00", "09:58", "09:57", "09:55", "09:54", "09:52", "09:51", "09:49", "09:48", "09:46"};
    }
    return r;
}

inline constexpr const char* kAdmin = "Please Contact Admin.";
inline constexpr const char* kNoServer = "Could Not Connect To Server";

}  // namespace shell::testing
