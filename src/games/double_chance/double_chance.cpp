/*
 * Sets up the Double Chance game for the terminal: the constructor hands the base class the game's
 * identity, clock fields and control names, then ties field names to members and maps the start
 * reply onto them. From that reply the last drawn number ends up as two digits in double_pos_1 and
 * double_pos_2, the histories and the draw counter in their own members, and the next draw time in
 * the app. makeGame passes the finished object on as a shell::Game.
 */
#include "games/double_chance/double_chance.h"

#include <cmath>

#include "shell/terminal_app.h"

namespace games::double_chance {

DoubleChanceGame::DoubleChanceGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kDoubleChanceScreen,
                .serverGameId = "88",
                .lobbyButton = "Zorla_DoubleChance",
                .title = "Double Chance"},
               common::RoundClockRules{.clockField = "double_chance_timer",
                                       .timeLeftField = "double_time_left",
                                       .timeRemainingField = "double_time_remaining"},
               {.exitButton = "double_closeGame",
                .balanceText = "double_balance_txt",
                .timeText = "double_time_txt",
                .infoText = "double_info_txt",
                .clockText = common::secondsText}) {
    const core::Json empty = core::Json::array();
    // fields_ keeps addresses of members, so they must stay in place as long as it is used. The
    // third argument is the start-up value; -1 in the positions lies outside the digits 0 to 9 and
    // so can't be taken for a drawn digit.
    fields_.add("double_game_count", &double_game_count, 0)
        .add("double_gamePlay", &double_gamePlay, 0)
        .add("double_total_bet", &double_total_bet, 0)
        .add("double_fun_coin_value", &double_fun_coin_value, 1)
        .add("double_game_rotation_wait", &double_game_rotation_wait, false)
        .add("double_previous_total", &double_previous_total, 0)
        .add("double_bonus", &double_bonus, 0)
        .add("double_singleBet", &double_singleBet, 0)
        .add("double_doubleBet", &double_doubleBet, 0)
        .add("double_ASingleArray", &double_ASingleArray, {})
        .add("double_BSingleArray", &double_BSingleArray, {})
        .add("double_DoubleArray", &double_DoubleArray, {})
        .add("double_history_andar", &double_history_andar, empty)
        .add("double_history_bahar", &double_history_bahar, empty)
        .add("double_history_doubles", &double_history_doubles, empty)
        .add("double_history_bonus", &double_history_bonus, empty)
        .add("double_history_time", &double_history_time, empty)
        .add("double_pos_1", &double_pos_1, -1)
        .add("double_pos_2", &double_pos_2, -1)
        .add("double_pos_3", &double_pos_3, -1)
        .add("double_wheel_pos", &double_wheel_pos, {27, 99, 171, 243, 315, 63, 351, 279, 207, 135})
        .add("double_last_posArr1", &double_last_posArr1, {1116, 1188, 1260, 1332, 1404, 1152, 1440, 1368, 1296, 1224})
        .add("double_wheel_pos1", &double_wheel_pos1, {45, 117, 189, 261, 333, 81, 9, 297, 225, 153})
        .add("double_last_posArr2", &double_last_posArr2,
             {-1044, -972, -900, -828, -756, -1008, -1080, -792, -864, -936});

    startReply_
        .whole("win_position", 0, 99,
                [this](double win) {
                    // The number is split by tens and units: 47 gives 4 and 7, and 7 gives 0 and
                    // 7. Both results are digits only because the number lies between 0 and 99.
                    double_pos_1 = std::floor(win / 10);
                    double_pos_2 = std::fmod(win, 10);
                })
        .list("double_history_andar", &double_history_andar)
        .list("double_history_bahar", &double_history_bahar)
        .list("double_history", &double_history_doubles)
        .list("bonus_history", &double_history_bonus)
        .list("time_history", &double_history_time)
        .number("game_play", &double_game_count)
        .nextDraw("next_draw", common::NextDrawForm::HoursMinutes, &app.next_draw_time);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<DoubleChanceGame>(app); }

}  // namespace games::double_chance
