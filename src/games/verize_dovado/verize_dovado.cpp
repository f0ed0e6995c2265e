/*
 * Sets up a draw game with three wheels and a result from 0 to 999, entirely in its constructor.
 * The DrawGame base receives the ids, the clock's field names and the control names. fields_
 * receives the state members by name and address, and startReply_ maps keys of the server's reply
 * onto those members. A drawn number is split into one digit for each wheel. The members are
 * public because the live timer game works on this same object instead of holding copies.
 */
#include "games/verize_dovado/verize_dovado.h"

#include <cmath>

#include "shell/terminal_app.h"

namespace games::verize_dovado {

VerizeDovadoGame::VerizeDovadoGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kTripleChanceScreen,
                .serverGameId = "40",
                .lobbyButton = "Zorla_VerizeDovado",
                .title = "Verize Dovado"},
               common::RoundClockRules{.clockField = "tripple_chance_timer",
                                       .timeLeftField = "tripple_time_left",
                                       .timeRemainingField = "tripple_time_remaining"},
               {.exitButton = "close_triple",
                .balanceText = "tripple_balance_txt",
                .timeText = "tripple_time_txt",
                .infoText = "tripple_info_txt",
                .clockText = common::twoDigitSecondsText}) {
    const core::Json empty = core::Json::array();
    // Sorted, the ten values of tripple_wheel_pos1 run from 61 to 385 in steps of 36, so ten steps
    // make 360; tripple_wheel_pos2 and the last_posArr tables have the same spacing, while
    // tripple_wheel_pos3 is off by one in places. The digits start at -1 because 0 is a valid
    // digit. keep is the one call here that passes no starting value.
    fields_.alsoSets(&app.game_time, 90)
        .alsoSets(&app.next_draw_time1, "")
        .add("tripple_wheel_pos1", &tripple_wheel_pos1, {169, 241, 313, 385, 97, 205, 133, 61, 349, 277})
        .add("tripple_wheel_pos2", &tripple_wheel_pos2, {23, 95, 167, 239, 311, 59, 347, 275, 203, 131})
        .add("tripple_wheel_pos3", &tripple_wheel_pos3, {148, 219, 291, 4, 76, 183, 112, 40, 327, 256})
        .add("last_posArr1", &last_posArr1, {1152, 1224, 1296, 1368, 1440, 1188, 1116, 1404, 1332, 1260})
        .add("last_posArr2", &last_posArr2, {-972, -900, -828, -756, -1044, -936, -1008, -1080, -792, -864})
        .add("last_posArr3", &last_posArr3, {1260, 1332, 1404, 1116, 1188, 1296, 1224, 1152, 1440, 1368})
        .add("tripple_pos_1", &tripple_pos_1, -1)
        .add("tripple_pos_2", &tripple_pos_2, -1)
        .add("tripple_pos_3", &tripple_pos_3, -1)
        .add("tripple_history_singles", &tripple_history_singles, empty)
        .add("tripple_history_doubles", &tripple_history_doubles, empty)
        .add("tripple_history_tripples", &tripple_history_tripples, empty)
        .add("tripple_total_bet", &tripple_total_bet, 0)
        .add("tripple_previous_total", &tripple_previous_total, 0)
        .add("triple_center_position", &triple_center_position, 0)
        .keep("triple_winAmount", &triple_winAmount)
        .add("tripple_fun_coin_value", &tripple_fun_coin_value, 1)
        .add("tripple_game_rotation_wait", &tripple_game_rotation_wait, false)
        .add("tripple_history_bonus", &tripple_history_bonus, empty)
        .add("tripple_history_time", &tripple_history_time, empty)
        .add("tripple_win_position", &tripple_win_position, 0)
        .add("tripple_gamePlay", &tripple_gamePlay, 0)
        .add("tripple_singleBet", &tripple_singleBet, 0)
        .add("tripple_doubleBet", &tripple_doubleBet, 0)
        .add("tripple_tripleBet", &tripple_tripleBet, 0)
        .add("tripple_singleRebet", &tripple_singleRebet, 0)
        .add("tripple_doubleRebet", &tripple_doubleRebet, 0)
        .add("tripple_tripleRebet", &tripple_tripleRebet, 0)
        .add("tripple_SingleArray", &tripple_SingleArray, {})
        .add("tripple_DoubleArray", &tripple_DoubleArray, {});
    // Registers tripple_Array0 to tripple_Array9; the bound must match the size of the array in
    // the class.
    for (int i = 0; i < 10; ++i) fields_.add("tripple_Array" + std::to_string(i), &tripple_Array[i], {});

    // The limits 0 and 999 are what keep each of the three digits between 0 and 9. Reply keys and
    // member names differ in places, as with bonus_history and tripple_history_bonus.
    startReply_
        .whole("win_position", 0, 999,
                [this](double win) {
                    // Splits the number into hundreds, tens and units; win is a double, hence
                    // floor and fmod. 407 gives 4, 0 and 7, and 42 gives 0, 4 and 2, so short
                    // numbers get leading zeros.
                    tripple_win_position = win;
                    tripple_pos_1 = std::floor(win / 100);
                    tripple_pos_2 = std::floor(std::fmod(win, 100) / 10);
                    tripple_pos_3 = std::fmod(win, 10);
                })
        .list("tripple_history_singles", &tripple_history_singles)
        .list("tripple_history_doubles", &tripple_history_doubles)
        .list("tripple_history_tripples", &tripple_history_tripples)
        .list("bonus_history", &tripple_history_bonus)
        .list("time_history", &tripple_history_time)
        .nextDraw("next_draw", common::NextDrawForm::HoursMinutesSeconds, &app.next_draw_time1);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<VerizeDovadoGame>(app); }

}  // namespace games::verize_dovado
