/*
 * Sets up a roulette draw game on top of the common draw-game base: its betting positions, its
 * fields with their starting values, and how the server's start reply fills them. One fixed list
 * of position names gives each stake its index, and the reply key for a stake is derived from the
 * name at that index. The start reply is read first; the screen set-up then picks its message from
 * the win, the accepted bet and the time left. When the clock completes, the next draw begins at
 * once.
 */
#include "games/fun_roulette/fun_roulette.h"

#include "shell/terminal_app.h"

namespace games::fun_roulette {

// The order is a contract: a stake's place in roulette_bet_array is its place here, so inserting
// or moving a name shifts the stakes after it. The list has 160 names, with "trio_1" at 0, "pt0"
// at 3 and "pt37" at 40. It is built on the first call and shared by reference afterwards.
const std::vector<std::string>& boardStems() {
    static const std::vector<std::string> stems = [] {
        std::vector<std::string> s = {"trio_1", "trio_2", "trio_3"};
        for (int n = 0; n <= 37; ++n) s.push_back("pt" + std::to_string(n));
        for (const char* x : {"split_0_1", "split_0_2", "split_2_37", "split_3_37", "split_0_37"}) s.push_back(x);
        // Multiples of 3 end a row of the table, so 3 and 4 are not side by side and get no split.
        // That leaves 24 names, from split_1_2 to split_35_36.
        for (int n = 1; n <= 35; ++n)
            if (n % 3 != 0) s.push_back("split_" + std::to_string(n) + "_" + std::to_string(n + 1));
        // Goes down one column at a time: split_1_4 to split_31_34, then the columns starting at 2
        // and 3, 11 names each. Stopping at 33 keeps the second number within 36.
        for (int first = 1; first <= 3; ++first)
            for (int n = first; n <= 33; n += 3) s.push_back("split_" + std::to_string(n) + "_" + std::to_string(n + 3));
        // The lowest number names the corner, so 1 gives corner_1_2_4_5 and 32 gives
        // corner_32_33_35_36. Multiples of 3 have no right-hand neighbour and are skipped, leaving
        // 22.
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

// The index must lie within the list of names; at() throws for others, including a negative one,
// which turns into a huge size.
std::string stakeKey(int index) {
    // A copy, because the name may be rewritten below and the shared list must stay as it is. For
    // example, split_3_37 loses its last two characters and becomes split_3_00_value, while
    // split_0_1 only gains the ending.
    std::string stem = boardStems().at(static_cast<std::size_t>(index));
    // The control names write the double zero as 37; the reply keys as 00.
    if (stem == "pt37") stem = "pt00";
    else if (stem.size() > 3 && stem.compare(0, 6, "split_") == 0 && stem.compare(stem.size() - 3, 3, "_37") == 0)
        stem = stem.substr(0, stem.size() - 2) + "00";
    return stem + "_value";
}

FunRouletteGame::FunRouletteGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kFunRouletteScreen,
                .serverGameId = "16",
                .lobbyButton = "Zorla_FunRoulette",
                .title = "Fun Roulette"},
               common::RoundClockRules{.fixedLength = kDrawLength,
                                       .writesGameTime = false,
                                       .goneKey = "roulette_time",
                                       .clockField = "roulette_timer",
                                       .timeLeftField = "roulette_time_left",
                                       .timeRemainingField = "roulette_time_remaining"},
               {.exitButton = "roulette_exit_btn",
                .balanceText = "roulette_balance_txt",
                .timeText = "roulette_time_txt",
                .infoText = "roulette_info_txt",
                .clockText = common::minutesSpacedSecondsText}) {
    const core::Json empty = core::Json::array();
    fields_.add("roulette_total_bet", &roulette_total_bet, 0)
        .add("roulette_previous_total", &roulette_previous_total, 0)
        .add("roulette_bet_accepted", &roulette_bet_accepted, false)
        .add("Roul_gamePlay", &Roul_gamePlay, 0)
        .add("roulette_won_amount", &roulette_won_amount, 0)
        .add("roulette_won_amount_store", &roulette_won_amount_store, 0)
        .add("roulette_win_position", &roulette_win_position, 0)
        .add("roulette_finalposition", &roulette_finalposition, 0)
        .add("bot_rotation_value", &bot_rotation_value, 0)
        .add("roulette_history", &roulette_history, empty)
        .add("roulette_history_time", &roulette_history_time, empty)
        .add("roulette_bet_array", &roulette_bet_array, {})
        .add("roulette_coin_value", &roulette_coin_value, 1)
        .add("roulette_pos_1", &roulette_pos_1, -1)
        .add("roulette_game_rotation_wait", &roulette_game_rotation_wait, false)
        .add("roulette_ball_rotationno", &roulette_ball_rotationno, 350)
        .add("roulette_ball_radius", &roulette_ball_radius, 190)
        .add("roulette_ball_angle", &roulette_ball_angle, 0)
        .add("roulette_bankstatus_array", &roulette_bankstatus_array,
             {207.5, 223,   207.29, 203.5, 225.5, 215.4, 206,   227.3, 230.4, 201.5,
              223.5, 202,   211.4,  204,   207.1, 203.35, 206.5, 221.5, 224.7, 205.5,
              208.6, 212.4, 203,    225.7, 228.8, 223.6, 208,   204.5, 220.2, 205,
              214.4, 230.8, 208.8,  225.2, 228.3, 207,   228.95, 223.1});

    // Describes how the start reply is read into the fields registered above.
    startReply_
        .number("roulette_total_bet",
                [this](double total) {
                    // A bet already standing at entry also counts as the previous total, and any
                    // total above zero marks it as accepted, which later suppresses the prompt to
                    // bet.
                    roulette_total_bet = roulette_previous_total = total;
                    roulette_bet_accepted = total > 0;
                })
        .number("roulette_won_amount", &roulette_won_amount)
        .number("game_play", &Roul_gamePlay)
        .whole("win_position", 0, 37, [this](double win) { roulette_win_position = roulette_finalposition = win; })
        .number("bot_rotation_value", &bot_rotation_value)
        .list("roulette_history", &roulette_history)
        .step([this](core::ReplyReader& r) -> std::function<void()> {
            // The stakes are gathered in a local list and stored only by the returned function, so
            // reading alone changes no field. That function holds its own copy, since the local
            // list is gone by the time it runs.
            std::vector<double> stakes(boardStems().size(), 0);
            for (std::size_t i = 0; i < stakes.size(); ++i)
                stakes[i] = r.numberOr(stakeKey(static_cast<int>(i)), 0);  // a missing key: no stake
            return [this, stakes] { roulette_bet_array = stakes; };
        });
}

// A new draw of 60 s, started at once.
void FunRouletteGame::onClockComplete() {
    // The new draw has to be set before the start, so that the clock runs on the new length.
    clock().newDraw(kDrawLength);
    clock().start();
}

// The base goes first so that a message chosen here is the last one written. A win takes
// precedence; otherwise the prompt needs no accepted bet and at least 11 s left, so at 10 s the
// base's text stays.
void FunRouletteGame::setUpScreen() {
    DrawGame::setUpScreen();
    if (roulette_won_amount > 0) showInfo("Congratulation!!! you Win.");
    else if (!roulette_bet_accepted && clock().timeRemaining >= 11)
        showInfo("Please Bet to Start Game . Minimum Bet = 1");
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<FunRouletteGame>(app); }

}  // namespace games::fun_roulette
