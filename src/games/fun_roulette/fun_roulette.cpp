#include "games/fun_roulette/fun_roulette.h"

#include "shell/terminal_app.h"

namespace games::fun_roulette {

#define FIELD(n) fields.add(#n, &n)

const std::vector<std::string>& boardStems() {
    static const std::vector<std::string> stems = [] {
        std::vector<std::string> s = {"trio_1", "trio_2", "trio_3"};
        for (int n = 0; n <= 37; ++n) s.push_back("pt" + std::to_string(n));
        for (const char* x : {"split_0_1", "split_0_2", "split_2_37", "split_3_37", "split_0_37"}) s.push_back(x);
        for (int n = 1; n <= 35; ++n)
            if (n % 3 != 0) s.push_back("split_" + std::to_string(n) + "_" + std::to_string(n + 1));
        for (int first = 1; first <= 3; ++first)
            for (int n = first; n <= 33; n += 3) s.push_back("split_" + std::to_string(n) + "_" + std::to_string(n + 3));
        for (int a = 1; a <= 32; ++a)
            if (a % 3 != 0)
                s.push_back("corner_" + std::to_string(a) + "_" + std::to_string(a + 1) + "_" + std::to_string(a + 3) +
                            "_" + std::to_string(a + 4));
        for (int i = 1; i <= 12; ++i) s.push_back("street_" + std::to_string(i));
        for (int i = 1; i <= 11; ++i) s.push_back("line_" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) s.push_back("column_" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) s.push_back("twelve_" + std::to_string(i));
        for (const char* x : {"first_1to18", "first_19to36", "odd", "even", "red", "black"}) s.push_back(x);
        return s;
    }();
    return stems;
}

std::string stakeKey(int index) {
    std::string stem = boardStems().at(static_cast<std::size_t>(index));
    // The control names write the double zero as 37; the reply keys as 00.
    if (stem == "pt37") stem = "pt00";
    else if (stem.size() > 3 && stem.compare(0, 6, "split_") == 0 && stem.compare(stem.size() - 3, 3, "_37") == 0)
        stem = stem.substr(0, stem.size() - 2) + "00";
    return stem + "_value";
}

FunRouletteGame::FunRouletteGame(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Fun Roulette", "roulette_exit_btn", "roulette_balance_txt", "roulette_time_txt",
                             "roulette_info_txt", ""}) {}

std::string FunRouletteGame::clockText(double seconds) const {
    const int s = std::max(0, static_cast<int>(seconds));
    return core::twoDigits(s / 60) + " : " + core::twoDigits(s % 60);
}

void FunRouletteGame::registerFields(shell::FieldRegistry& fields) {
    FIELD(roulette_total_bet);
    FIELD(roulette_previous_total);
    FIELD(roulette_bet_accepted);
    FIELD(Roul_gamePlay);
    FIELD(roulette_won_amount);
    FIELD(roulette_won_amount_store);
    FIELD(roulette_win_position);
    FIELD(roulette_finalposition);
    FIELD(bot_rotation_value);
    FIELD(roulette_history);
    FIELD(roulette_history_time);
    FIELD(roulette_time_left);
    FIELD(roulette_time_remaining);
    FIELD(roulette_bet_array);
    FIELD(roulette_coin_value);
    FIELD(roulette_pos_1);
    FIELD(roulette_game_rotation_wait);
    FIELD(roulette_ball_rotationno);
    FIELD(roulette_ball_radius);
    FIELD(roulette_ball_angle);
    FIELD(roulette_bankstatus_array);
    fields.add("roulette_timer", [this] { return shell::timerJson(roulette_timer); });
}

void FunRouletteGame::initialValues() {
    roulette_total_bet = roulette_previous_total = 0;
    roulette_bet_accepted = false;
    Roul_gamePlay = 0;
    roulette_won_amount = roulette_won_amount_store = 0;
    roulette_win_position = roulette_finalposition = 0;
    bot_rotation_value = 0;
    roulette_history = core::Json::array();
    roulette_history_time = core::Json::array();
    roulette_time_left = roulette_time_remaining = 0;
    roulette_bet_array.clear();
    roulette_coin_value = 1;
    roulette_pos_1 = -1;
    roulette_game_rotation_wait = false;
    roulette_ball_rotationno = 350;
    roulette_ball_radius = 190;
    roulette_ball_angle = 0;
    shell::stopRoundClock(roulette_timer);
    roulette_timer = shell::idleClock(app);
    roulette_bankstatus_array = {207.5, 223,   207.29, 203.5, 225.5, 215.4, 206,   227.3, 230.4, 201.5,
                                 223.5, 202,   211.4,  204,   207.1, 203.35, 206.5, 221.5, 224.7, 205.5,
                                 208.6, 212.4, 203,    225.7, 228.8, 223.6, 208,   204.5, 220.2, 205,
                                 214.4, 230.8, 208.8,  225.2, 228.3, 207,   228.95, 223.1};
}

bool FunRouletteGame::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    const double total = r.number("roulette_total_bet");
    const double play = r.number("game_play");
    const double won = r.number("roulette_won_amount");
    const double win = r.number("win_position");
    const double rotation = r.number("bot_rotation_value");
    auto history = r.list("roulette_history");
    const double gone = r.number("roulette_time");
    std::vector<double> stakes(kPositions, 0);
    for (int i = 0; i < kPositions; ++i) stakes[i] = r.numberOr(stakeKey(i), 0);  // a missing key: no stake
    if (!r.ok()) return false;

    app.game_balance = credit;
    roulette_total_bet = total;
    roulette_bet_accepted = total > 0;
    Roul_gamePlay = play;
    roulette_previous_total = total;
    roulette_won_amount = won;
    roulette_win_position = win;
    roulette_finalposition = win;
    bot_rotation_value = rotation;
    roulette_history = std::move(history);
    roulette_time_left = roulette_time_remaining = kDrawLength - gone;
    roulette_bet_array = std::move(stakes);
    return true;
}

void FunRouletteGame::attachClockHandlers() {
    roulette_timer->tick().attach("roulette_timer_fn", [this](int count) {
        roulette_time_remaining = roulette_time_left - count;
        showStatus();
    });
    roulette_timer->complete().attach("roulette_timercomplete_fn", [this] { nextDraw(); });
}

void FunRouletteGame::replaceRoundClock() {
    shell::replaceRoundClock(app, roulette_timer, roulette_time_left, "", nullptr, "", nullptr);
    attachClockHandlers();
}

// The draws follow each other on the terminal's own clock: a new one of 60 s.
void FunRouletteGame::nextDraw() {
    roulette_time_left = roulette_time_remaining = kDrawLength;
    shell::replaceRoundClock(app, roulette_timer, kDrawLength, "", nullptr, "", nullptr);
    attachClockHandlers();
    roulette_timer->start();
}

void FunRouletteGame::startRoundClock() { roulette_timer->start(); }

void FunRouletteGame::screenSetup() {
    SimpleScreenGame::screenSetup();
    if (roulette_won_amount > 0) showInfo("Congratulation!!! you Win.");
    else if (!roulette_bet_accepted && roulette_time_remaining >= 11)
        showInfo("Please Bet to Start Game . Minimum Bet = 1");
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<FunRouletteGame>(app); }

}  // namespace games::fun_roulette
