#include "games/cards_52/cards_52.h"

#include "shell/terminal_app.h"

namespace games::cards_52 {

#define FIELD(n) fields.add(#n, &n)

namespace {
// Rest angle of the rank wheel by rank (A, 2 .. 10, J, Q, K) and of the
// suit wheel by suit (hearts, spades, diamonds, clubs).
constexpr double kRankAngles[13] = {29, 86, 252, 170, 0, 278, 142, 225, 58, 332, 197, 304, 114};
constexpr double kSuitAngles[4] = {0, 30, 58, 86};
}  // namespace

Cards52Game::Cards52Game(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Dizur-idi Zoza", "close_card52", "card52_balance_txt", "card52Timer_txt",
                             "card52_info_txt", ""}) {}

std::string Cards52Game::clockText(double seconds) const {
    return core::twoDigits(std::max(0, static_cast<int>(seconds)));
}

void Cards52Game::registerFields(shell::FieldRegistry& fields) {
    FIELD(card52_pos_1);
    FIELD(card52_win_position);
    FIELD(card52_game_count);
    FIELD(card52_previous_total);
    FIELD(card52_center_position);
    FIELD(card52_time_left);
    FIELD(card52_time_remaining);
    FIELD(card52_history);
    FIELD(card52_history_time);
    FIELD(card52_history_bonus);
    FIELD(card52_lstPosNum_Array);
    FIELD(card52_lstPosSym_Array);
    fields.add("card52_timer", [this] { return shell::timerJson(card52_timer); });
}

void Cards52Game::initialValues() {
    card52_pos_1 = card52_win_position = card52_game_count = card52_previous_total = 0;
    card52_center_position = card52_time_left = card52_time_remaining = 0;
    card52_history = core::Json::array();
    card52_history_time = core::Json::array();
    card52_history_bonus = core::Json::array();
    shell::stopRoundClock(card52_timer);
    card52_timer = shell::idleClock(app);
    card52_lstPosNum_Array.resize(52);
    card52_lstPosSym_Array.resize(52);
    for (int code = 0; code < 52; ++code) {
        card52_lstPosNum_Array[code] = kRankAngles[code % 13];
        card52_lstPosSym_Array[code] = kSuitAngles[code / 13];
    }
}

bool Cards52Game::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    const double win = r.number("win_position");
    auto history = r.list("history");
    auto times = r.list("times");
    auto bonus = r.list("history_bonus");
    const double gone = r.number("time");  // the reply's game_time is not read
    const double play = r.number("game_play");
    const std::string next = r.cut("next_draw", 11, 18);
    if (!r.ok()) return false;

    app.game_balance = credit;
    card52_win_position = win;
    card52_history = std::move(history);
    card52_history_time = std::move(times);
    card52_history_bonus = std::move(bonus);
    app.game_time = kDrawLength;
    card52_time_left = card52_time_remaining = kDrawLength - gone;
    card52_game_count = play;
    app.next_draw_time3 = next;
    return true;
}

void Cards52Game::replaceRoundClock() {
    shell::replaceRoundClock(
        app, card52_timer, card52_time_left, "card52_timer_fn",
        [this](int count) {
            card52_time_remaining = card52_time_left - count;
            showStatus();
        },
        "card52_timercomplete_fn", [this] { showInfo("Waiting for the result"); });
}

void Cards52Game::startRoundClock() { card52_timer->start(); }

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<Cards52Game>(app); }

}  // namespace games::cards_52
