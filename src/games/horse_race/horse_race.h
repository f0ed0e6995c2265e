/*
 * Declares a race game that adds only its result fields to the shared draw frame, and the factory
 * that builds it.
 */
#pragma once
// Horse Race: 12 horses, one race a draw.
#include <memory>
#include <string>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::horse_race {

class HorseRaceGame : public common::DrawGame {
public:
    explicit HorseRaceGame(shell::TerminalApp& app);

    // ---- state
    double hrs_win_position = 0, hrs_game_count = 0;
    // These three lists are filled together from the start reply's history keys.
    core::Json hrs_history = core::Json::array();
    core::Json hrs_historyBonus = core::Json::array();
    core::Json hrs_history_time = core::Json::array();
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::horse_race
