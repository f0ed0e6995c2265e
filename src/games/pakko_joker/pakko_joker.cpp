#include "games/pakko_joker/pakko_joker.h"

#include "shell/terminal_app.h"

namespace games::pakko_joker {

PakkoJokerGame::PakkoJokerGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kPakkoJokerScreen,
                .serverGameId = "86",
                .lobbyButton = "Zorla_Pakkojoker",
                .title = "Pakko Joker"},
               common::RoundClockRules{.clockField = "pakkoJoker_timer",
                                       .timeLeftField = "joker_time_left",
                                       .timeRemainingField = "joker_time_remaining"},
               {.exitButton = "joker_closeGame",
                .balanceText = "joker_balance_txt",
                .timeText = "joker_time_txt",
                .infoText = "joker_info_txt",
                .clockText = common::secondsText}) {
    const core::Json empty = core::Json::array();
    fields_.alsoSets(&app.game_time, 90)
        .alsoSets(&app.next_draw_time2, "")
        .add("joker_win_position", &joker_win_position, 0)
        .add("joker_history", &joker_history, empty)
        .add("joker_bonus_history", &joker_bonus_history, empty)
        .add("joker_time_history", &joker_time_history, empty)
        .add("joker_game_count", &joker_game_count, 0)
        .add("joker_pos_1", &joker_pos_1, 0)
        .add("joker_bonus", &joker_bonus, 0)
        .add("joker_previous_total", &joker_previous_total, 0)
        .add("joker_wheelArray", &joker_wheelArray, {440, 200, 320, 170, 288, 50, -100, 380, 140, 351, 113, 230})
        .add("joker_lastPosArray", &joker_lastPosArray, {90, -148, -30, 181, -60, 61, -89, 31, 151, 0, 121, -119});

    startReply_.number("win_position", &joker_win_position)
        .list("history", &joker_history)
        .list("bonus_history", &joker_bonus_history)
        .list("time_history", &joker_time_history)
        .number("game_play", &joker_game_count)
        .nextDraw("next_draw", common::NextDrawForm::HoursMinutes, &app.next_draw_time2);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<PakkoJokerGame>(app); }

}  // namespace games::pakko_joker
