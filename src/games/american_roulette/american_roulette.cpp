/*
 * Configures a DrawGame for this roulette: the constructor gives the base its screen, control
 * names and clock rules, then ties the game's fields to their initial values and the parts of the
 * start reply to the members they fill. Some of those members belong to the Fun Roulette game,
 * reached through shared(), and the clock rules take the address of that game's clock, so it has
 * to be in the app before this constructor runs.
 */
#include "games/american_roulette/american_roulette.h"

#include "games/fun_roulette/fun_roulette.h"
#include "shell/terminal_app.h"

namespace games::american_roulette {

AmericanRouletteGame::AmericanRouletteGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kAmericanRouletteScreen,
                .serverGameId = "37",
                .lobbyButton = "Zorla_American_Roulette",
                .title = "Dazuvezu Dudurodo",
                .refusalText = "Could Not Connect To Server",
                .extraStartFields = {{"printer", "2"}}},
               // The seconds left are the fields it shares with Fun Roulette.
               common::RoundClockRules{.clockField = "am_roulette_timer",
                                       .sharesTimesOf = &app.game<fun_roulette::FunRouletteGame>().clock()},
               {.exitButton = "close_roulette",
                .balanceText = "rouletteBalance_txt",
                .timeText = "roulette_time_txt",
                .infoText = "roulette_info_txt",
                .clockText = common::secondsText}) {
    // The -1 of roulette_win_pos lies outside the 0 to 37 accepted for win_position below, so it
    // can't be confused with pocket 0. The angle list needs 38 entries, one for each of those
    // positions.
    fields_.add("roulette_gamePlay", &roulette_gamePlay, 0)
        .add("x_variables", &x_variables, 0)
        .add("roulette_win_pos", &roulette_win_pos, -1)
        .add("roulette_historyBonus", &roulette_historyBonus, core::Json::array())
        .add("amRoulette_buy_send", &amRoulette_buy_send, false)
        .add("access_win_am_value_count", &access_win_am_value_count, 5)
        .add("am_roulette_bankstatus_array", &am_roulette_bankstatus_array,
             {9.6, 6.2, 9.4, 5.6, 2.4, 11.2, 1.8, 10.6, 7.4, 3.6, 4,  10.4, 7.2,
              12.4, 3,  5.4, 8.6, 4.8, 1.6, 7.6, 4.4, 2,   11.4, 2.6, 12, 6,
              3.8, 6.6, 3.4, 8,   10.2, 1.4, 4.6, 8.4, 5.2, 2.8, 12.2, 6.4})
        .add("red_values", &red_values, {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36});

    auto& s = shared();
    startReply_.number("game_play", &roulette_gamePlay)
        .whole("win_position", 0, 37, &s.roulette_win_position)
        // Kept for Fun Roulette's wheel, which shares the field; this game never
        // reads it, so a reply without it is still read (the field stays).
        .step([&s](core::ReplyReader& r) -> std::function<void()> {
            // Falls back on the present value, and the field is written only when the returned
            // function is called.
            const double rotation = r.numberOr("bot_rotation_value", s.bot_rotation_value);
            return [&s, rotation] { s.bot_rotation_value = rotation; };
        })
        .list("history", &s.roulette_history)
        .list("history_bonus", &roulette_historyBonus)
        .list("history_time", &s.roulette_history_time)
        .number("bonus", &x_variables)
        .nextDraw("next_draw", common::NextDrawForm::HoursMinutesSeconds, &app.next_draw_time);
}

fun_roulette::FunRouletteGame& AmericanRouletteGame::shared() const {
    return app.game<fun_roulette::FunRouletteGame>();
}

// The field table and the reply reader hold pointers into the game, so it is made on the heap,
// where its address stays the same as ownership passes to the app.
std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) {
    return std::make_unique<AmericanRouletteGame>(app);
}

}  // namespace games::american_roulette
