#include "games/horse_race/horse_race.h"

#include "shell/terminal_app.h"

namespace games::horse_race {

#define FIELD(n) fields.add(#n, &n)

HorseRaceGame::HorseRaceGame(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Horse Race", "hrse_btn_Close", "hrse_balance_txt", "timer_txt", "hrs_infoTxt", ""}) {}

std::string HorseRaceGame::clockText(double seconds) const {
    return std::to_string(std::max(0, static_cast<int>(seconds)));
}

void HorseRaceGame::registerFields(shell::FieldRegistry& fields) {
    FIELD(hrs_remTime);
    FIELD(hrs_timeLeft);
    FIELD(hrs_win_position);
    FIELD(hrs_game_count);
    FIELD(hrs_history);
    FIELD(hrs_historyBonus);
    FIELD(hrs_history_time);
    fields.add("hrs_gameTimer", [this] { return shell::timerJson(hrs_gameTimer); });
}

void HorseRaceGame::initialValues() {
    shell::stopRoundClock(hrs_gameTimer);
    hrs_gameTimer = shell::idleClock(app, 1000, core::Timer::kForever);
    hrs_remTime = hrs_timeLeft = hrs_win_position = hrs_game_count = 0;
    hrs_history = core::Json::array();
    hrs_historyBonus = core::Json::array();
    hrs_history_time = core::Json::array();
}

bool HorseRaceGame::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    const double win = r.numberOr("win_position", hrs_win_position);
    auto history = r.list("history");
    auto bonus = r.list("history_bonus");
    auto times = r.list("history_time");
    const double length = r.number("game_time");
    const double gone = r.number("time");
    const double play = r.number("game_play");
    const std::string next = r.text("next_draw");
    if (!r.ok()) return false;

    app.game_balance = credit;
    hrs_win_position = win;
    hrs_history = std::move(history);
    hrs_historyBonus = std::move(bonus);
    hrs_history_time = std::move(times);
    app.game_time = length;
    hrs_remTime = hrs_timeLeft = length - gone;
    hrs_game_count = play;
    app.next_draw_time = next;
    return true;
}

void HorseRaceGame::replaceRoundClock() {
    shell::replaceRoundClock(
        app, hrs_gameTimer, hrs_timeLeft, "hrs_gameTimer_fn",
        [this](int count) {
            hrs_remTime = hrs_timeLeft - count;
            showStatus();
        },
        "hrs_complete_GameTimer_fn", [this] { showInfo("Waiting for the result"); });
}

void HorseRaceGame::startRoundClock() { hrs_gameTimer->start(); }

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<HorseRaceGame>(app); }

}  // namespace games::horse_race
