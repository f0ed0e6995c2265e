#include "games/verize_dovado/verize_dovado.h"

#include <cmath>

#include "shell/terminal_app.h"

namespace games::verize_dovado {

#define FIELD(n) fields.add(#n, &n)

VerizeDovadoGame::VerizeDovadoGame(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Verize Dovado", "close_triple", "tripple_balance_txt", "tripple_time_txt",
                             "tripple_info_txt", ""}) {}

void VerizeDovadoGame::registerFields(shell::FieldRegistry& fields) {
    FIELD(tripple_wheel_pos1);
    FIELD(tripple_wheel_pos2);
    FIELD(tripple_wheel_pos3);
    FIELD(last_posArr1);
    FIELD(last_posArr2);
    FIELD(last_posArr3);
    FIELD(tripple_pos_1);
    FIELD(tripple_pos_2);
    FIELD(tripple_pos_3);
    FIELD(tripple_history_singles);
    FIELD(tripple_history_doubles);
    FIELD(tripple_history_tripples);
    FIELD(tripple_total_bet);
    FIELD(tripple_previous_total);
    FIELD(triple_center_position);
    FIELD(triple_winAmount);
    FIELD(tripple_fun_coin_value);
    FIELD(tripple_game_rotation_wait);
    FIELD(tripple_history_bonus);
    FIELD(tripple_history_time);
    FIELD(tripple_win_position);
    FIELD(tripple_gamePlay);
    FIELD(tripple_time_left);
    FIELD(tripple_time_remaining);
    FIELD(tripple_singleBet);
    FIELD(tripple_doubleBet);
    FIELD(tripple_tripleBet);
    FIELD(tripple_singleRebet);
    FIELD(tripple_doubleRebet);
    FIELD(tripple_tripleRebet);
    FIELD(tripple_SingleArray);
    FIELD(tripple_DoubleArray);
    for (int i = 0; i < 10; ++i) fields.add("tripple_Array" + std::to_string(i), &tripple_Array[i]);
    fields.add("tripple_chance_timer", [this] { return shell::timerJson(tripple_chance_timer); });
}

void VerizeDovadoGame::initialValues() {
    app.game_time = 90;
    tripple_time_left = tripple_time_remaining = 0;
    shell::stopRoundClock(tripple_chance_timer);
    tripple_chance_timer = shell::idleClock(app);
    tripple_pos_1 = tripple_pos_2 = tripple_pos_3 = -1;
    for (auto* l : {&tripple_history_singles, &tripple_history_doubles, &tripple_history_tripples,
                    &tripple_history_bonus, &tripple_history_time})
        *l = core::Json::array();
    app.next_draw_time1.clear();
    triple_center_position = 0;
    tripple_game_rotation_wait = false;
    tripple_total_bet = tripple_previous_total = 0;
    tripple_fun_coin_value = 1;
    tripple_singleBet = tripple_doubleBet = tripple_tripleBet = 0;
    tripple_singleRebet = tripple_doubleRebet = tripple_tripleRebet = 0;
    tripple_gamePlay = 0;
    tripple_win_position = 0;
    tripple_SingleArray.clear();
    tripple_DoubleArray.clear();
    for (auto& a : tripple_Array) a.clear();
    tripple_wheel_pos1 = {169, 241, 313, 385, 97, 205, 133, 61, 349, 277};
    tripple_wheel_pos2 = {23, 95, 167, 239, 311, 59, 347, 275, 203, 131};
    tripple_wheel_pos3 = {148, 219, 291, 4, 76, 183, 112, 40, 327, 256};
    last_posArr1 = {1152, 1224, 1296, 1368, 1440, 1188, 1116, 1404, 1332, 1260};
    last_posArr2 = {-972, -900, -828, -756, -1044, -936, -1008, -1080, -792, -864};
    last_posArr3 = {1260, 1332, 1404, 1116, 1188, 1296, 1224, 1152, 1440, 1368};
}

bool VerizeDovadoGame::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    const double win = r.number("win_position");
    auto singles = r.list("tripple_history_singles");
    auto doubles = r.list("tripple_history_doubles");
    auto tripples = r.list("tripple_history_tripples");
    auto bonus = r.list("bonus_history");
    auto times = r.list("time_history");
    const double length = r.number("game_time");
    const double gone = r.number("time");
    const std::string next = r.cut("next_draw", 11, 18);
    if (!r.ok()) return false;

    app.game_balance = credit;
    tripple_win_position = win;
    tripple_pos_1 = std::floor(win / 100);
    tripple_pos_2 = std::floor(std::fmod(win, 100) / 10);
    tripple_pos_3 = std::fmod(win, 10);
    tripple_history_singles = std::move(singles);
    tripple_history_doubles = std::move(doubles);
    tripple_history_tripples = std::move(tripples);
    tripple_history_bonus = std::move(bonus);
    tripple_history_time = std::move(times);
    app.game_time = length;
    tripple_time_left = tripple_time_remaining = length - gone;
    app.next_draw_time1 = next;
    return true;
}

void VerizeDovadoGame::replaceRoundClock() {
    shell::replaceRoundClock(
        app, tripple_chance_timer, tripple_time_left, "tripple_chance_timer_fn",
        [this](int count) {
            tripple_time_remaining = tripple_time_left - count;
            showStatus();
        },
        "tripple_chance_timercomplete_fn", [this] { showInfo("Waiting for the result"); });
}

void VerizeDovadoGame::startRoundClock() { tripple_chance_timer->start(); }

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<VerizeDovadoGame>(app); }

}  // namespace games::verize_dovado
