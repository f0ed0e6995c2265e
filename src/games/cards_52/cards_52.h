#pragma once
// Dizur-idi Zoza: a rank wheel and a suit wheel giving one of 52 cards;
// every draw lasts 120 s whatever the server says.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::cards_52 {

inline constexpr double kDrawLength = 120;

class Cards52Game : public common::DrawGame {
public:
    explicit Cards52Game(shell::TerminalApp& app);

    // ---- state
    double card52_pos_1 = 0, card52_win_position = 0, card52_game_count = 0, card52_previous_total = 0;
    double card52_center_position = 0;
    core::Json card52_history = core::Json::array();
    core::Json card52_history_time = core::Json::array();
    core::Json card52_history_bonus = core::Json::array();
    std::vector<double> card52_lstPosNum_Array, card52_lstPosSym_Array;  // 52 each, by card code
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::cards_52
