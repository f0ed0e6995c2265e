#pragma once
// Verize Dovado: three wheels giving 000-999. Several of its fields (the
// wheel tables, the result digits, three history lists, the totals, the
// chip and the result-wait flag) are shared with Razize Zudoza Dorer, the
// live game on the same board, which reaches them through this game.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::verize_dovado {

class VerizeDovadoGame : public common::DrawGame {
public:
    explicit VerizeDovadoGame(shell::TerminalApp& app);

    void lobbyEntry() override { tripple_game_rotation_wait = false; }

    // ---- shared with Razize Zudoza Dorer
    std::vector<double> tripple_wheel_pos1, tripple_wheel_pos2, tripple_wheel_pos3;
    std::vector<double> last_posArr1, last_posArr2, last_posArr3;
    double tripple_pos_1 = -1, tripple_pos_2 = -1, tripple_pos_3 = -1;
    core::Json tripple_history_singles = core::Json::array();
    core::Json tripple_history_doubles = core::Json::array();
    core::Json tripple_history_tripples = core::Json::array();
    double tripple_total_bet = 0, tripple_previous_total = 0;
    double triple_center_position = 0;
    double triple_winAmount = 0;
    double tripple_fun_coin_value = 1;
    bool tripple_game_rotation_wait = false;

    // ---- the game's own
    core::Json tripple_history_bonus = core::Json::array();
    core::Json tripple_history_time = core::Json::array();
    double tripple_win_position = 0;
    double tripple_gamePlay = 0;
    double tripple_singleBet = 0, tripple_doubleBet = 0, tripple_tripleBet = 0;
    double tripple_singleRebet = 0, tripple_doubleRebet = 0, tripple_tripleRebet = 0;
    std::vector<double> tripple_SingleArray, tripple_DoubleArray;
    std::vector<double> tripple_Array[10];  // tripple_Array0 .. tripple_Array9
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::verize_dovado
