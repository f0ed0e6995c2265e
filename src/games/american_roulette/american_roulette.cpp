#include "games/american_roulette/american_roulette.h"

#include "games/fun_roulette/fun_roulette.h"
#include "shell/terminal_app.h"

namespace games::american_roulette {

#define FIELD(n) fields.add(#n, &n)

AmericanRouletteGame::AmericanRouletteGame(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Dazuvezu Dudurodo", "close_roulette", "rouletteBalance_txt", "roulette_time_txt",
                             "roulette_info_txt", ""}) {}

fun_roulette::FunRouletteGame& AmericanRouletteGame::shared() const {
    return app.game<fun_roulette::FunRouletteGame>();
}

double AmericanRouletteGame::secondsLeft() const { return shared().roulette_time_remaining; }

std::string AmericanRouletteGame::clockText(double seconds) const {
    return std::to_string(std::max(0, static_cast<int>(seconds)));
}

void AmericanRouletteGame::registerFields(shell::FieldRegistry& fields) {
    FIELD(roulette_gamePlay);
    FIELD(x_variables);
    FIELD(roulette_win_pos);
    FIELD(roulette_historyBonus);
    FIELD(amRoulette_buy_send);
    FIELD(access_win_am_value_count);
    FIELD(am_roulette_bankstatus_array);
    FIELD(red_values);
    fields.add("am_roulette_timer", [this] { return shell::timerJson(am_roulette_timer); });
}

void AmericanRouletteGame::initialValues() {
    roulette_gamePlay = 0;
    x_variables = 0;
    roulette_win_pos = -1;
    roulette_historyBonus = core::Json::array();
    amRoulette_buy_send = false;
    access_win_am_value_count = 5;
    shell::stopRoundClock(am_roulette_timer);
    am_roulette_timer = shell::idleClock(app);
    am_roulette_bankstatus_array = {9.6, 6.2, 9.4, 5.6, 2.4, 11.2, 1.8, 10.6, 7.4, 3.6, 4,  10.4, 7.2,
                                    12.4, 3,  5.4, 8.6, 4.8, 1.6, 7.6, 4.4, 2,   11.4, 2.6, 12, 6,
                                    3.8, 6.6, 3.4, 8,   10.2, 1.4, 4.6, 8.4, 5.2, 2.8, 12.2, 6.4};
    red_values = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
}

bool AmericanRouletteGame::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    const double play = r.number("game_play");
    const double win = r.number("win_position");
    const double rotation = r.number("bot_rotation_value");
    auto history = r.list("history");
    auto bonusHistory = r.list("history_bonus");
    auto times = r.list("history_time");
    const double bonus = r.number("bonus");
    const double length = r.number("game_time");
    const double gone = r.number("time");
    const std::string next = r.cut("next_draw", 11, 18);
    if (!r.ok()) return false;

    auto& s = shared();
    app.game_balance = credit;
    roulette_gamePlay = play;
    s.roulette_win_position = win;
    s.bot_rotation_value = rotation;
    s.roulette_history = std::move(history);
    roulette_historyBonus = std::move(bonusHistory);
    s.roulette_history_time = std::move(times);
    x_variables = bonus;
    app.game_time = length;
    s.roulette_time_left = s.roulette_time_remaining = length - gone;
    app.next_draw_time = next;
    return true;
}

void AmericanRouletteGame::replaceRoundClock() {
    auto& s = shared();
    shell::replaceRoundClock(
        app, am_roulette_timer, s.roulette_time_left, "am_roulette_timer_fn",
        [this, &s](int count) {
            s.roulette_time_remaining = s.roulette_time_left - count;
            showStatus();
        },
        "am_roulette_timercomplete_fn", [this] { showInfo("Waiting for the result"); });
}

void AmericanRouletteGame::startRoundClock() { am_roulette_timer->start(); }

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) {
    return std::make_unique<AmericanRouletteGame>(app);
}

}  // namespace games::american_roulette
