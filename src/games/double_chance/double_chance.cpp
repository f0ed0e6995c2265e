#include "games/double_chance/double_chance.h"

#include <cmath>

#include "shell/terminal_app.h"

namespace games::double_chance {

#define FIELD(n) fields.add(#n, &n)

DoubleChanceGame::DoubleChanceGame(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Double Chance", "double_closeGame", "double_balance_txt", "double_time_txt",
                             "double_info_txt", ""}) {}

void DoubleChanceGame::registerFields(shell::FieldRegistry& fields) {
    FIELD(double_game_count);
    FIELD(double_gamePlay);
    FIELD(double_total_bet);
    FIELD(double_fun_coin_value);
    FIELD(double_game_rotation_wait);
    FIELD(double_previous_total);
    FIELD(double_bonus);
    FIELD(double_singleBet);
    FIELD(double_doubleBet);
    FIELD(double_ASingleArray);
    FIELD(double_BSingleArray);
    FIELD(double_DoubleArray);
    FIELD(double_history_andar);
    FIELD(double_history_bahar);
    FIELD(double_history_doubles);
    FIELD(double_history_bonus);
    FIELD(double_history_time);
    FIELD(double_time_left);
    FIELD(double_time_remaining);
    FIELD(double_pos_1);
    FIELD(double_pos_2);
    FIELD(double_pos_3);
    FIELD(double_wheel_pos);
    FIELD(double_wheel_pos1);
    FIELD(double_last_posArr1);
    FIELD(double_last_posArr2);
    fields.add("double_chance_timer", [this] { return shell::timerJson(double_chance_timer); });
}

void DoubleChanceGame::initialValues() {
    double_game_count = 0;
    double_gamePlay = 0;
    double_total_bet = 0;
    double_fun_coin_value = 1;
    double_game_rotation_wait = false;
    double_previous_total = 0;
    double_bonus = 0;
    double_singleBet = double_doubleBet = 0;
    double_ASingleArray.clear();
    double_BSingleArray.clear();
    double_DoubleArray.clear();
    for (auto* l : {&double_history_andar, &double_history_bahar, &double_history_doubles, &double_history_bonus,
                    &double_history_time})
        *l = core::Json::array();
    double_time_left = double_time_remaining = 0;
    shell::stopRoundClock(double_chance_timer);
    double_chance_timer = shell::idleClock(app);
    double_pos_1 = double_pos_2 = double_pos_3 = -1;
    double_wheel_pos = {27, 99, 171, 243, 315, 63, 351, 279, 207, 135};
    double_last_posArr1 = {1116, 1188, 1260, 1332, 1404, 1152, 1440, 1368, 1296, 1224};
    double_wheel_pos1 = {45, 117, 189, 261, 333, 81, 9, 297, 225, 153};
    double_last_posArr2 = {-1044, -972, -900, -828, -756, -1008, -1080, -792, -864, -936};
}

bool DoubleChanceGame::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    const double win = r.number("win_position");
    auto andar = r.list("double_history_andar");
    auto bahar = r.list("double_history_bahar");
    auto doubles = r.list("double_history");
    auto bonus = r.list("bonus_history");
    auto times = r.list("time_history");
    const double length = r.number("game_time");
    const double gone = r.number("time");
    const double play = r.number("game_play");
    const std::string next = r.cut("next_draw", 11, 15);
    if (!r.ok()) return false;

    app.game_balance = credit;
    double_pos_1 = std::floor(win / 10);
    double_pos_2 = std::fmod(win, 10);
    double_history_andar = std::move(andar);
    double_history_bahar = std::move(bahar);
    double_history_doubles = std::move(doubles);
    double_history_bonus = std::move(bonus);
    double_history_time = std::move(times);
    app.game_time = length;
    double_time_left = double_time_remaining = length - gone;
    double_game_count = play;
    app.next_draw_time = next;
    return true;
}

void DoubleChanceGame::replaceRoundClock() {
    shell::replaceRoundClock(
        app, double_chance_timer, double_time_left, "double_chance_timer_fn",
        [this](int count) {
            double_time_remaining = double_time_left - count;
            showStatus();
        },
        "double_chance_timercomplete_fn", [this] { showInfo("Waiting for the result"); });
}

void DoubleChanceGame::startRoundClock() { double_chance_timer->start(); }

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<DoubleChanceGame>(app); }

}  // namespace games::double_chance
