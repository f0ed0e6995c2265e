#include "games/horse_race/horse_race.h"

#include "shell/terminal_app.h"

namespace games::horse_race {

HorseRaceGame::HorseRaceGame(shell::TerminalApp& app)
    : TimedScreenGame(app,
                      {.screen = shell::kHorseRaceScreen,
                       .serverGameId = "95",
                       .lobbyButton = "Zorla_HorseRace",
                       .refusalText = "Could Not Connect To Server",
                       .title = "Horse Race",
                       .exitButton = "hrse_btn_Close",
                       .balanceText = "hrse_balance_txt",
                       .timeText = "timer_txt",
                       .infoText = "hrs_infoTxt",
                       .clockForm = ClockForm::Seconds},
                      {.clock = &hrs_gameTimer,
                       .tickKey = "hrs_gameTimer_fn",
                       .completeKey = "hrs_complete_GameTimer_fn",
                       .timeLeft = &hrs_timeLeft,
                       .timeRemaining = &hrs_remTime}) {
    const core::Json empty = core::Json::array();
    fields_.clock("hrs_gameTimer", &hrs_gameTimer, app, 1000, core::Timer::kForever)
        .add("hrs_remTime", &hrs_remTime, 0)
        .add("hrs_timeLeft", &hrs_timeLeft, 0)
        .add("hrs_win_position", &hrs_win_position, 0)
        .add("hrs_game_count", &hrs_game_count, 0)
        .add("hrs_history", &hrs_history, empty)
        .add("hrs_historyBonus", &hrs_historyBonus, empty)
        .add("hrs_history_time", &hrs_history_time, empty);

    // The game's own start reply names no last result.
    startReply_.list("history", &hrs_history)
        .list("history_bonus", &hrs_historyBonus)
        .list("history_time", &hrs_history_time)
        .number("game_play", &hrs_game_count)
        .text("next_draw", &app.next_draw_time);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<HorseRaceGame>(app); }

}  // namespace games::horse_race
