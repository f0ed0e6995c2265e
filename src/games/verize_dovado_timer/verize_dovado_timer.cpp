/*
 * Runs the live variant of the three-wheel board, which keeps only a wall clock of its own and
 * borrows the board state from VerizeDovadoGame. Entering the screen clears the shared totals and
 * starts a one-second timer that rewrites the date text; leaving it stops that timer.
 */
#include "games/verize_dovado_timer/verize_dovado_timer.h"

#include "games/verize_dovado/verize_dovado.h"
#include "shell/terminal_app.h"

namespace games::verize_dovado_timer {

VerizeDovadoTimerGame::VerizeDovadoTimerGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kTripleChanceTimerScreen,
                .serverGameId = "42",
                .lobbyButton = "Zorla_VerizeDovadoTimer",
                .title = "Razize Zudoza Dorer",
                .startRequest = false},
               std::nullopt,
               {.exitButton = "close_triple",
                .balanceText = "tripple90_balance_txt",
                .timeText = "tripple90_date_txt",
                .infoText = "tripple90_info_txt"}) {
    fields_.add("date", &date, "")
        .add("month", &month, "")
        .add("hour", &hour, "")
        .add("minute", &minute, "")
        .add("second", &second, "")
        .add("category", &category, "")
        .timer("dateTime_timer", &dateTime_timer, app, 1000, core::Timer::kForever);
}

// Looked up at each call and not stored, so the constructor does not depend on the other game
// existing yet.
verize_dovado::VerizeDovadoGame& VerizeDovadoTimerGame::shared() const {
    return app.game<verize_dovado::VerizeDovadoGame>();
}

// Reads the clock once, so that all parts of the text belong to the same moment.
void VerizeDovadoTimerGame::dateTimeSetting() {
    app.today = app.runtime.wallNow();
    const auto& t = app.today;
    date = core::twoDigits(t.day);
    month = core::twoDigits(t.month);
    hour = core::twoDigits(t.hour);
    minute = core::twoDigits(t.minute);
    second = core::twoDigits(t.second);
    // Hour 0 gives AM and hour 12 gives PM; the text below does not use it.
    category = t.hour < 12 ? "AM" : "PM";
    if (auto* c = control("tripple90_date_txt")) {
        c->text = date + "/" + month + "/" + std::to_string(t.year) + "  " + hour + ":" + minute + ":" + second;
        c->touch();
    }
}

void VerizeDovadoTimerGame::setUpScreen() {
    DrawGame::setUpScreen();
    // The board of this visit starts empty; the draw follows the server.
    auto& s = shared();
    // These are Verize Dovado's own members, so its totals are cleared too.
    s.tripple_total_bet = 0;
    s.tripple_previous_total = 0;
    dateTime_timer->reset();
    dateTime_timer->tick().attach("dateTimeSettingfN", [this](int) { dateTimeSetting(); });
    dateTime_timer->start();
    // The first tick comes only after a second; this call fills the text at once.
    dateTimeSetting();
}

void VerizeDovadoTimerGame::gameExit(const std::string& why) {
    // Checked before the base class handles the exit, while showing() still tells whether this
    // visit started the timer.
    if (showing()) core::stopTimer(dateTime_timer);
    DrawGame::gameExit(why);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) {
    return std::make_unique<VerizeDovadoTimerGame>(app);
}

}  // namespace games::verize_dovado_timer
