#include "games/sixteen_card/sixteen_card.h"

#include "shell/terminal_app.h"

namespace games::sixteen_card {

#define FIELD(n) fields.add(#n, &n)

namespace {
struct CardAngles {
    int code;
    double start, rest;
};
// The sixteen cards by result code; every other code holds its own number.
constexpr CardAngles kCards[] = {
    {1, 120.5, 168.75},  {11, 53.5, 101.25},  {12, 165.5, 213.75}, {13, 278, 326.25},
    {14, 210.5, 258.75}, {24, 143, 191.25},   {25, 255.5, 303.75}, {26, 8, 56.25},
    {27, 300.5, 348.75}, {37, 233, 281.25},   {38, 345.5, 33.75},  {39, 98, 146.25},
    {40, 30.5, 78.75},   {50, 323, 11.25},    {51, 75.5, 123.75},  {52, 188, 236.25},
};
}  // namespace

SixteenCardGame::SixteenCardGame(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Zevivav Izez", "close_ace", "ace_balance_txt", "ace_time_txt", "ace_info_txt", ""}) {}

void SixteenCardGame::registerFields(shell::FieldRegistry& fields) {
    FIELD(ace_pos_1);
    FIELD(ace_win_position);
    FIELD(ace_game_count);
    FIELD(ace_previous_total);
    FIELD(ace_center_position);
    FIELD(ace_time_left);
    FIELD(ace_time_remaining);
    FIELD(ace_history);
    FIELD(ace_bonus_history);
    FIELD(ace_history_time);
    FIELD(ace_wheelArray);
    FIELD(ace_lastPosArray);
    fields.add("pakkoace_timer", [this] { return shell::timerJson(pakkoace_timer); });
}

void SixteenCardGame::initialValues() {
    ace_pos_1 = ace_win_position = ace_game_count = ace_previous_total = 0;
    ace_center_position = ace_time_left = ace_time_remaining = 0;
    ace_history = core::Json::array();
    ace_bonus_history = core::Json::array();
    ace_history_time = core::Json::array();
    app.next_draw_time3.clear();
    shell::stopRoundClock(pakkoace_timer);
    pakkoace_timer = shell::idleClock(app);
    ace_wheelArray.assign(53, 0);
    ace_lastPosArray.assign(53, 0);
    for (int i = 0; i < 53; ++i) ace_wheelArray[i] = ace_lastPosArray[i] = i;
    for (const auto& c : kCards) {
        ace_wheelArray[c.code] = c.start;
        ace_lastPosArray[c.code] = c.rest;
    }
}

bool SixteenCardGame::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    const double win = r.number("win_position");
    auto history = r.list("history");
    auto bonus = r.list("bonus_history");
    auto times = r.list("time_history");
    const double length = r.number("game_time");
    const double gone = r.number("time");
    const double play = r.number("game_play");
    const std::string next = r.cut("next_draw", 11, 18);
    if (!r.ok()) return false;

    app.game_balance = credit;
    ace_win_position = win;
    ace_history = std::move(history);
    ace_bonus_history = std::move(bonus);
    ace_history_time = std::move(times);
    app.game_time = length;
    ace_time_left = ace_time_remaining = length - gone;
    ace_game_count = play;
    app.next_draw_time3 = next;
    return true;
}

void SixteenCardGame::replaceRoundClock() {
    shell::replaceRoundClock(
        app, pakkoace_timer, ace_time_left, "pakkoace_timer_fn",
        [this](int count) {
            ace_time_remaining = ace_time_left - count;
            showStatus();
        },
        "pakkoace_timercomplete_fn", [this] { showInfo("Waiting for the result"); });
}

void SixteenCardGame::startRoundClock() { pakkoace_timer->start(); }

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<SixteenCardGame>(app); }

}  // namespace games::sixteen_card
