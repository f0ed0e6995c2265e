#pragma once
// Pakko Joker: a wheel of the 12 court cards.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::pakko_joker {

class PakkoJokerGame : public common::DrawGame {
public:
    explicit PakkoJokerGame(shell::TerminalApp& app);

    // ---- state
    double joker_win_position = 0;
    core::Json joker_history = core::Json::array();
    core::Json joker_bonus_history = core::Json::array();
    core::Json joker_time_history = core::Json::array();
    double joker_game_count = 0;
    double joker_pos_1 = 0, joker_bonus = 0, joker_previous_total = 0;
    std::vector<double> joker_wheelArray, joker_lastPosArray;
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::pakko_joker
