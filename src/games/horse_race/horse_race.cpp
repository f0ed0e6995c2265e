/*
 * Configures a twelve-horse draw game wholly in the constructor. The frame receives the screen,
 * the clock rules and the control names, and two tables then tie the hrs_ members to their field
 * names and to the keys of the start reply. Both tables hold member addresses, so a reply writes
 * straight into this object.
 */
#include "games/horse_race/horse_race.h"

#include "shell/terminal_app.h"

namespace games::horse_race {

// The clock idles in steps of 1000 ms that repeat without limit. Its values go by hrs_ names, so
// they stay apart from the other games' fields.
HorseRaceGame::HorseRaceGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kHorseRaceScreen,
                .serverGameId = "95",
                .lobbyButton = "Zorla_HorseRace",
                .title = "Horse Race",
                .refusalText = "Could Not Connect To Server"},
               common::RoundClockRules{.seconds = {.idleDelayMs = 1000, .idleRepeat = core::Timer::kForever},
                                       .clockField = "hrs_gameTimer",
                                       .timeLeftField = "hrs_timeLeft",
                                       .timeRemainingField = "hrs_remTime"},
               {.exitButton = "hrse_btn_Close",
                .balanceText = "hrse_balance_txt",
                .timeText = "timer_txt",
                .infoText = "hrs_infoTxt",
                .clockText = common::secondsText}) {
    const core::Json empty = core::Json::array();
    // The third argument is the start-up value: 0 for numbers, an empty array for lists.
    fields_.add("hrs_win_position", &hrs_win_position, 0)
        .add("hrs_game_count", &hrs_game_count, 0)
        .add("hrs_history", &hrs_history, empty)
        .add("hrs_historyBonus", &hrs_historyBonus, empty)
        .add("hrs_history_time", &hrs_history_time, empty);

    // The game's own start reply names no last result.
    startReply_.list("history", &hrs_history)
        .list("history_bonus", &hrs_historyBonus)
        .list("history_time", &hrs_history_time)
        .number("game_play", &hrs_game_count)
        .nextDraw("next_draw", common::NextDrawForm::Whole, &app.next_draw_time);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<HorseRaceGame>(app); }

}  // namespace games::horse_race
