/*
 * Sets up the 52-card draw game on the DrawGame base. The constructor hands over the screen's
 * names and the clock, registers the game's fields by text name with their start values, and says
 * which key of the start reply fills which field. The wheel angles are spread from 13 ranks and 4
 * suits to one entry per card code, so a code alone finds the rest angle of either wheel.
 */
#include "games/cards_52/cards_52.h"

#include "shell/terminal_app.h"

namespace games::cards_52 {

namespace {
// Rest angle of the rank wheel by rank (A, 2 .. 10, J, Q, K) and of the
// suit wheel by suit (hearts, spades, diamonds, clubs).
constexpr double kRankAngles[13] = {29, 86, 252, 170, 0, 278, 142, 225, 58, 332, 197, 304, 114};
constexpr double kSuitAngles[4] = {0, 30, 58, 86};

// A wheel's rest angle for each of the 52 card codes.
std::vector<double> restAngles(bool suitWheel) {
    // Code 27 has suit 27 / 13 = 2 and rank 27 % 13 = 1, the 2 of diamonds, so its entries are 58
    // for the suit wheel and 86 for the rank wheel.
    std::vector<double> t(52);
    for (int code = 0; code < 52; ++code) t[code] = suitWheel ? kSuitAngles[code / 13] : kRankAngles[code % 13];
    return t;
}
}  // namespace

Cards52Game::Cards52Game(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kCards52Screen,
                .serverGameId = "96",
                .lobbyButton = "Zorla_52Cards",
                .title = "Dizur-idi Zoza",
                .refusalText = "Could Not Connect To Server"},
               common::RoundClockRules{.fixedLength = kDrawLength,  // the reply's game_time is not read
                                       .clockField = "card52_timer",
                                       .timeLeftField = "card52_time_left",
                                       .timeRemainingField = "card52_time_remaining"},
               {.exitButton = "close_card52",
                .balanceText = "card52_balance_txt",
                .timeText = "card52Timer_txt",
                .infoText = "card52_info_txt",
                .clockText = common::twoDigitSecondsText}) {
    // An explicit empty array, so that the three history fields start as lists without entries and
    // not as null.
    const core::Json empty = core::Json::array();
    fields_.add("card52_pos_1", &card52_pos_1, 0)
        .add("card52_win_position", &card52_win_position, 0)
        .add("card52_game_count", &card52_game_count, 0)
        .add("card52_previous_total", &card52_previous_total, 0)
        .add("card52_center_position", &card52_center_position, 0)
        .add("card52_history", &card52_history, empty)
        .add("card52_history_time", &card52_history_time, empty)
        .add("card52_history_bonus", &card52_history_bonus, empty)
        .add("card52_lstPosNum_Array", &card52_lstPosNum_Array, restAngles(false))
        .add("card52_lstPosSym_Array", &card52_lstPosSym_Array, restAngles(true));

    // The range 0 to 51 matches the 52 entries of the angle lists, which are indexed by card code.
    startReply_.whole("win_position", 0, 51, &card52_win_position)
        .list("history", &card52_history)
        .list("times", &card52_history_time)
        .list("history_bonus", &card52_history_bonus)
        .number("game_play", &card52_game_count)
        .nextDraw("next_draw", common::NextDrawForm::HoursMinutesSeconds, &app.next_draw_time3);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<Cards52Game>(app); }

}  // namespace games::cards_52
