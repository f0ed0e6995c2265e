#pragma once
// Double Chance: two wheels (tens and units) giving 00-99.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::double_chance {

class DoubleChanceGame : public common::DrawGame {
public:
    explicit DoubleChanceGame(shell::TerminalApp& app);

    void lobbyEntry() override { double_game_rotation_wait = false; }

    // ---- state
    double double_game_count = 0;   // DrawNumber shown as "Game ID: "
    double double_gamePlay = 0;     // game_play sent with every ticket
    double double_total_bet = 0;
    double double_fun_coin_value = 1;
    bool double_game_rotation_wait = false;
    double double_previous_total = 0;
    double double_bonus = 0;
    double double_singleBet = 0, double_doubleBet = 0;
    std::vector<double> double_ASingleArray, double_BSingleArray, double_DoubleArray;
    core::Json double_history_andar = core::Json::array();
    core::Json double_history_bahar = core::Json::array();
    core::Json double_history_doubles = core::Json::array();
    core::Json double_history_bonus = core::Json::array();
    core::Json double_history_time = core::Json::array();
    double double_pos_1 = -1, double_pos_2 = -1, double_pos_3 = -1;
    std::vector<double> double_wheel_pos, double_wheel_pos1, double_last_posArr1, double_last_posArr2;
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::double_chance
