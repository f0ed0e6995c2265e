#pragma once
// Dazuvezu Dudurodo: a 0/00 roulette with tickets. It shares the
// `roulette_` fields of Fun Roulette, which must be registered first.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::fun_roulette { class FunRouletteGame; }

namespace games::american_roulette {

class AmericanRouletteGame : public common::DrawGame {
public:
    explicit AmericanRouletteGame(shell::TerminalApp& app);

    fun_roulette::FunRouletteGame& shared() const;

    // ---- the game's own state
    double roulette_gamePlay = 0;
    double x_variables = 0;
    double roulette_win_pos = -1;
    core::Json roulette_historyBonus = core::Json::array();
    bool amRoulette_buy_send = false;
    double access_win_am_value_count = 5;
    std::vector<double> am_roulette_bankstatus_array;  // 38 ball start angles, 37 = 00
    std::vector<double> red_values;
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::american_roulette
