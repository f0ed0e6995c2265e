#pragma once
// Fun Roulette: a 0/00 roulette without tickets, fixed 60-second draws.
// Most `roulette_` fields are shared with Dazuvezu Dudurodo, which reaches
// them through this game.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::fun_roulette {

inline constexpr double kDrawLength = 60;

// The board positions in board order: the stem of each position's control
// name (37 stands for 00 in the control names).
const std::vector<std::string>& boardStems();
// The start reply's stake key of board position i (00 written as 00).
std::string stakeKey(int index);

class FunRouletteGame : public common::DrawGame {
public:
    explicit FunRouletteGame(shell::TerminalApp& app);


    // ---- state (the `roulette_` ones shared with Dazuvezu Dudurodo)
    double roulette_total_bet = 0, roulette_previous_total = 0;
    bool roulette_bet_accepted = false;
    double Roul_gamePlay = 0;
    double roulette_won_amount = 0, roulette_won_amount_store = 0;
    double roulette_win_position = 0, roulette_finalposition = 0;
    double bot_rotation_value = 0;
    core::Json roulette_history = core::Json::array();
    core::Json roulette_history_time = core::Json::array();
    std::vector<double> roulette_bet_array;
    double roulette_coin_value = 1;
    double roulette_pos_1 = -1;
    bool roulette_game_rotation_wait = false;
    double roulette_ball_rotationno = 350, roulette_ball_radius = 190, roulette_ball_angle = 0;
    std::vector<double> roulette_bankstatus_array;  // 38 ball start angles, 37 = 00

protected:
    void setUpScreen() override;
    // The draws follow each other on the terminal's own clock.
    void onClockComplete() override;
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::fun_roulette
