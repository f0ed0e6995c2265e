#include "games/sixteen_card/sixteen_card.h"

#include "shell/terminal_app.h"

namespace games::sixteen_card {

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

// One of the two tables (53 entries, by card code).
std::vector<double> cardTable(double CardAngles::*angle) {
    std::vector<double> t(53);
    for (int i = 0; i < 53; ++i) t[i] = i;
    for (const auto& c : kCards) t[c.code] = c.*angle;
    return t;
}
}  // namespace

SixteenCardGame::SixteenCardGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kSixteenCardScreen,
                .serverGameId = "87",
                .lobbyButton = "Zorla_sixteenCard",
                .title = "Zevivav Izez"},
               common::RoundClockRules{.clockField = "pakkoace_timer",
                                       .timeLeftField = "ace_time_left",
                                       .timeRemainingField = "ace_time_remaining"},
               {.exitButton = "close_ace",
                .balanceText = "ace_balance_txt",
                .timeText = "ace_time_txt",
                .infoText = "ace_info_txt",
                .clockText = common::minutesSecondsText}) {
    const core::Json empty = core::Json::array();
    fields_.alsoSets(&app.next_draw_time3, "")
        .add("ace_pos_1", &ace_pos_1, 0)
        .add("ace_win_position", &ace_win_position, 0)
        .add("ace_game_count", &ace_game_count, 0)
        .add("ace_previous_total", &ace_previous_total, 0)
        .add("ace_center_position", &ace_center_position, 0)
        .add("ace_history", &ace_history, empty)
        .add("ace_bonus_history", &ace_bonus_history, empty)
        .add("ace_history_time", &ace_history_time, empty)
        .add("ace_wheelArray", &ace_wheelArray, cardTable(&CardAngles::start))
        .add("ace_lastPosArray", &ace_lastPosArray, cardTable(&CardAngles::rest));

    startReply_.whole("win_position", 0, 52, &ace_win_position)  // an index of the angle tables
        .list("history", &ace_history)
        .list("bonus_history", &ace_bonus_history)
        .list("time_history", &ace_history_time)
        .number("game_play", &ace_game_count)
        .nextDraw("next_draw", common::NextDrawForm::HoursMinutesSeconds, &app.next_draw_time3);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<SixteenCardGame>(app); }

}  // namespace games::sixteen_card
