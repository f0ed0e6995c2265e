#include "games/pakko_joker/pakko_joker.h"

#include "shell/terminal_app.h"

namespace games::pakko_joker {

#define FIELD(n) fields.add(#n, &n)

PakkoJokerGame::PakkoJokerGame(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Pakko Joker", "joker_closeGame", "joker_balance_txt", "joker_time_txt",
                             "joker_info_txt", ""}) {}

void PakkoJokerGame::registerFields(shell::FieldRegistry& fields) {
    FIELD(joker_win_position);
    FIELD(joker_history);
    FIELD(joker_bonus_history);
    FIELD(joker_time_history);
    FIELD(joker_time_left);
    FIELD(joker_time_remaining);
    FIELD(joker_game_count);
    FIELD(joker_pos_1);
    FIELD(joker_bonus);
    FIELD(joker_previous_total);
    FIELD(joker_wheelArray);
    FIELD(joker_lastPosArray);
    fields.add("pakkoJoker_timer", [this] { return shell::timerJson(pakkoJoker_timer); });
}

void PakkoJokerGame::initialValues() {
    joker_win_position = 0;
    joker_history = core::Json::array();
    joker_bonus_history = core::Json::array();
    joker_time_history = core::Json::array();
    app.game_time = 90;
    joker_time_left = joker_time_remaining = 0;
    joker_game_count = 0;
    app.next_draw_time2.clear();
    shell::stopRoundClock(pakkoJoker_timer);
    pakkoJoker_timer = shell::idleClock(app);
    joker_pos_1 = joker_bonus = joker_previous_total = 0;
    joker_wheelArray = {440, 200, 320, 170, 288, 50, -100, 380, 140, 351, 113, 230};
    joker_lastPosArray = {90, -148, -30, 181, -60, 61, -89, 31, 151, 0, 121, -119};
}

bool PakkoJokerGame::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    const double win = r.number("win_position");
    auto history = r.list("history");
    auto bonus = r.list("bonus_history");
    auto times = r.list("time_history");
    const double length = r.number("game_time");
    const double gone = r.number("time");
    const double play = r.number("game_play");
    const std::string next = r.cut("next_draw", 11, 15);
    if (!r.ok()) return false;

    app.game_balance = credit;
    joker_win_position = win;
    joker_history = std::move(history);
    joker_bonus_history = std::move(bonus);
    joker_time_history = std::move(times);
    app.game_time = length;
    joker_time_left = joker_time_remaining = length - gone;
    joker_game_count = play;
    app.next_draw_time2 = next;
    return true;
}

void PakkoJokerGame::replaceRoundClock() {
    shell::replaceRoundClock(
        app, pakkoJoker_timer, joker_time_left, "pakkoJoker_timer_fn",
        [this](int count) {
            joker_time_remaining = joker_time_left - count;
            showStatus();
        },
        "pakkoJoker_timercomplete_fn", [this] { showInfo("Waiting for the result"); });
}

void PakkoJokerGame::startRoundClock() { pakkoJoker_timer->start(); }

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<PakkoJokerGame>(app); }

}  // namespace games::pakko_joker
