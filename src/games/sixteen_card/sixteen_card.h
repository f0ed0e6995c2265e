#pragma once
// Zevivav Izez: a wheel of 16 cards (A, J, Q, K of four suits).
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::sixteen_card {

class SixteenCardGame : public common::DrawGame {
public:
    explicit SixteenCardGame(shell::TerminalApp& app);

    // ---- state
    double ace_pos_1 = 0, ace_win_position = 0, ace_game_count = 0, ace_previous_total = 0;
    double ace_center_position = 0;
    core::Json ace_history = core::Json::array();
    core::Json ace_bonus_history = core::Json::array();
    core::Json ace_history_time = core::Json::array();
    std::vector<double> ace_wheelArray, ace_lastPosArray;  // 53 each, by card code
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::sixteen_card
