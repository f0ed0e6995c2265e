// The games of the soak: for each, the names of its controls and what an
// operator does with them. A game that joins the soak adds its table here.
#include "soak.h"

namespace soak {

namespace {

// The ten digits make this the smallest board of the five tables, and extra stays empty, so the
// game brings no operation of its own. Controls are named by plain strings throughout: the
// compiler accepts a mistyped path, so when a control is renamed its string has to be changed here
// by hand.
GameTable singleChance() {
    GameTable g;
    g.name = "Vidada Zuradi";
    g.gameId = "85";
    g.screen = 3;
    g.lobbyButton = "Zorla_SingleChance";

    g.balanceText = "fortuneBalance_txt";
    g.boardTotalField = "fortune_totalBet";
    g.bettingOpenField = "qrz_bettingOpen";
    g.clockField = "fortune_time_remaining";
    g.busyFields = {"fortune_win_recieved", "fortune_game_rotation_wait", "fortune_buy_send"};
    g.messageText = "fortune_info_txt";
    // The ticket id follows this text directly, so the trailing space belongs to it. The wording
    // is not the same in every game: Double Chance shows "Bet Accepted with id : ".
    g.acceptedText = "Your Bet has been Accepted and id is : ";

    g.exits = {"fortune_exit_btn", "single_closeGame"};
    // The chip's value is part of its control's name, so 20 gives fortune_coin_20. The lists
    // differ by game: the three card games have no 20, and Double Chance adds 1000.
    for (int v : {1, 2, 5, 10, 20, 50, 100, 500}) g.chips.push_back("fortune_coin_" + std::to_string(v));
    for (int d = 0; d < 10; ++d) g.positions.push_back("fortune_bet" + std::to_string(d));
    g.boardTools = {"odd_btn", "even_btn", "qrz_rand2", "qrz_rand4", "qrz_rand6", "qrz_rand8", "fortune_double_bet",
                    "clear_btn"};
    g.buy = "buy_btn";
    g.repeat = "fortune_previous_btn";
    g.toggles = {"fortune_print_enable_btn", "qrz_autoclaim_enable_btn"};
    g.infoButton = "fortune_info_btn";
    g.infoPage = "fortune_info_page";
    g.betDetails = "fortune_betdetails_window";
    g.claimInput = "claim_txt";
    g.claimButton = "claim_btn";
    return g;
}

GameTable doubleChance() {
    GameTable g;
    g.name = "Double Chance";
    g.gameId = "88";
    g.screen = 5;
    g.lobbyButton = "Zorla_DoubleChance";

    g.balanceText = "double_balance_txt";
    g.boardTotalField = "double_total_bet";
    g.bettingOpenField = "double_bettingOpen";
    g.clockField = "double_time_remaining";
    g.busyFields = {"double_win_recieved", "double_game_rotation_wait", "double_buy_send"};
    g.messageText = "double_info_txt";
    g.acceptedText = "Bet Accepted with id : ";

    g.exits = {"double_closeGame"};
    for (int v : {1, 2, 5, 10, 20, 50, 100, 500, 1000}) g.chips.push_back("double_fun_coin_" + std::to_string(v));
    // Both digit boards lie inside single_window, so their paths carry its name and a dot.
    // to_string has to stay in the sum: adding the bare int d to a const char* would move the
    // pointer instead of joining text.
    for (const char* board : {"single_window.Asingle_", "single_window.Bsingle_"})
        for (int d = 0; d < 10; ++d) g.positions.push_back(board + std::to_string(d));
    // With the twenty digits before it the list holds 120 positions, so an even pick over the
    // whole list lands on one of these numbers five times in six.
    for (int n = 0; n < 100; ++n) g.positions.push_back("double_window.point_" + std::to_string(n));
    // The step of 3 takes a sample of the lines, rows and columns 0, 3, 6 and 9, which adds eight
    // tools instead of twenty.
    for (int d = 0; d < 10; d += 3) {
        g.boardTools.push_back("double_window.double_row_" + std::to_string(d));
        g.boardTools.push_back("double_window.double_column_" + std::to_string(d));
    }
    for (int n : {5, 25, 75}) g.boardTools.push_back("double_window.doublRand_" + std::to_string(n));
    // doubleBar is listed twice on purpose of its path: once bare and once inside single_window,
    // two different strings and so two separate entries.
    for (const char* tool : {"double_double_btn", "double_tripple_btn", "double_clear_btn", "double_remove_btn",
                             "singleBar", "doubleBar", "single_window.doubleBar"})
        g.boardTools.push_back(tool);
    g.buy = "double_buy_btn";
    g.repeat = "double_previous_btn";
    g.toggles = {"triple_print_enable_btn", "dbl_autoclaim_enable_btn"};
    g.infoButton = "double_info_btn";
    g.infoPage = "double_info_page";
    g.betDetails = "double_betdetails_window";
    g.claimInput = "double_claim_txt";
    g.claimButton = "double_claim_btn";
    return g;
}

GameTable pakkoJoker() {
    GameTable g;
    g.name = "Pakko Joker";
    g.gameId = "86";
    g.screen = 6;
    g.lobbyButton = "Zorla_Pakkojoker";

    g.balanceText = "joker_balance_txt";
    g.boardTotalField = "jokerTotal_bet";
    g.bettingOpenField = "joker_bettingOpen";
    g.clockField = "joker_time_remaining";
    g.busyFields = {"joker_win_recieved", "joker_rotation_wait", "joker_buy_send"};
    g.messageText = "joker_info_txt";
    g.acceptedText = "Your Bet has been Accepted and id is : ";

    g.exits = {"joker_closeGame", "joker_closeGame1", "joker_closeGame2"};
    for (int v : {1, 2, 5, 10, 50, 100, 500}) g.chips.push_back("jokerCoin_" + std::to_string(v));
    // Four suits by three ranks give twelve cards, hearts_jack first and clubs_king last. The list
    // must be complete before the extra operations are set up below, since they copy it at that
    // moment.
    for (const char* suit : {"hearts", "spades", "diamonds", "clubs"})
        for (const char* rank : {"jack", "queen", "king"}) g.positions.push_back(std::string(suit) + "_" + rank);
    // The four suits and three ranks serve twice: they open boardTools, where they are tools like
    // the others, and the long-press operation below captures them. A line added here therefore
    // joins both.
    const std::vector<std::string> lines = {"hearts", "spades", "diamonds", "clubs", "jacks", "queens", "kings"};
    g.boardTools = lines;
    for (const char* tool : {"random4", "random6", "random8", "random10", "jokerDoubleUp", "jokerClear"})
        g.boardTools.push_back(tool);
    g.buy = "jokerBuy_btn";
    g.repeat = "jokerRepeat";
    g.toggles = {"joker_print_enable_btn", "card12_autoclaim_enable_btn"};
    g.infoButton = "joker_info_btn";
    g.infoPage = "joker_info_page";
    g.betDetails = "pakkho_betdetails_window";
    g.claimInput = "jokerClaim_txt";
    g.claimButton = "jokerClaim_btn";
    // A long press gives a card's or a line's stakes back.
    g.extra = {{"remove a card's stakes", 2,
                [positions = g.positions](Operator& op) { op.secondary(positions[op.below(positions.size())]); }},
               {"remove a line's stakes", 1,
                [lines](Operator& op) { op.secondary(lines[op.below(lines.size())]); }}};
    return g;
}

GameTable sixteenCard() {
    GameTable g;
    g.name = "Zevivav Izez";
    g.gameId = "87";
    g.screen = 7;
    g.lobbyButton = "Zorla_sixteenCard";

    g.balanceText = "ace_balance_txt";
    g.boardTotalField = "aceTotal_bet";
    g.bettingOpenField = "ace_bettingOpen";
    g.clockField = "ace_time_remaining";
    g.busyFields = {"ace_win_recieved", "ace_rotation_wait", "ace_buy_send"};
    g.messageText = "ace_info_txt";
    g.acceptedText = "Your Bet has been Accepted. Id: ";

    g.exits = {"close_ace", "close_ace1", "close_ace2"};
    for (int v : {1, 2, 5, 10, 50, 100, 500}) g.chips.push_back("aceCoin_" + std::to_string(v));
    // The rank names carry a capital A in front, so the sixteen cards run from hearts_Aace to
    // clubs_Aking.
    for (const char* suit : {"hearts", "spades", "diamonds", "clubs"})
        for (const char* rank : {"Aace", "Ajack", "Aqueen", "Aking"})
            g.positions.push_back(std::string(suit) + "_" + rank);
    // Order matters in this list: the four suit columns and four rank rows come first, because the
    // line operation below takes its targets by their place here.
    g.boardTools = {"clm_hearts",  "clm_spades",  "clm_diamonds", "clm_clubs",    "row_jacks",    "row_queens",
                    "row_kings",   "row_ace",     "randomPick4",  "randomPick8",  "randomPick10", "randomPick12",
                    "ace_DoubleUp", "ace_Clear"};
    g.buy = "ace_Buy_btn";
    g.repeat = "ace_Repeat";
    g.toggles = {"ace_print_enable_btn", "card16_autoclaim_enable_btn"};
    g.infoButton = "ace_info_btn";
    g.infoPage = "ace_info_page";
    g.betDetails = "pakkho_betdetails_window";
    g.claimInput = "aceClaim_txt";
    g.claimButton = "ace_Claim_btn";
    // A long press gives a card's or a line's stakes back.
    const std::vector<std::string> cards = g.positions;
    // Takes entries 0 to 7, clm_hearts to row_ace, and leaves out the random picks, ace_DoubleUp
    // and ace_Clear. A tool put in front of them would be long-pressed as a line and would push
    // row_ace out of the copy.
    const std::vector<std::string> lines(g.boardTools.begin(), g.boardTools.begin() + 8);
    // The lambdas hold their own copies of the lists, since g and the locals here are gone by the
    // time an operation runs. below(size) gives 0 to size - 1, so the index stays in range as long
    // as the list is not empty.
    g.extra = {{"remove a card's stakes", 2, [cards](Operator& op) { op.secondary(cards[op.below(cards.size())]); }},
               {"remove a line's stakes", 1, [lines](Operator& op) { op.secondary(lines[op.below(lines.size())]); }}};
    return g;
}

GameTable cards52() {
    GameTable g;
    g.name = "Dizur-idi Zoza";
    g.gameId = "96";
    g.screen = 13;
    g.lobbyButton = "Zorla_52Cards";

    g.balanceText = "card52_balance_txt";
    g.boardTotalField = "card52Total_bet";
    g.bettingOpenField = "card52_bettingOpen";
    g.clockField = "card52_time_remaining";
    g.busyFields = {"card52_win_recieved", "card52_rotation_wait", "card52_buy_send"};
    g.messageText = "card52_info_txt";
    g.acceptedText = "Your Bet has been Accepted. Id: ";

    g.exits = {"close_card52", "close_card52_small"};
    for (int v : {1, 2, 5, 10, 50, 100, 500}) g.chips.push_back("card52Coin_" + std::to_string(v));
    const char* suits[] = {"hrt_", "spd_", "dce_", "clb_"};
    const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    // All 17 lines, four rows and thirteen columns, are kept apart from boardTools, which has just
    // four of them. A long press can thus reach a line, such as clm_9, that is not among the
    // tools.
    std::vector<std::string> lines = {"row_hrt", "row_spd", "row_dce", "row_clb"};
    for (const char* r : ranks) lines.push_back(std::string("clm_") + r);
    // The suit is the outer loop, so the 52 cards lie suit by suit: hrt_A is position 0, hrt_K is
    // 12 and spd_A is 13.
    for (const char* s : suits)
        for (const char* r : ranks) g.positions.push_back(std::string(s) + r);
    g.boardTools = {"row_hrt", "row_clb", "clm_7", "clm_A", "LP_btn", "card52_DoubleUp", "card52_Clear"};
    g.buy = "card52_Buy_btn";
    g.repeat = "card52_Repeat";
    g.toggles = {"card52_print_enable_btn", "card52_autoclaim_enable_btn"};
    g.infoButton = "card52_info_btn";
    g.infoPage = "card52_info_page";
    g.betDetails = "card52_betdetails_window";
    g.claimInput = "card52Claim_txt";
    g.claimButton = "card52_Claim_btn";
    // A long press takes a card's or a line's stakes back.
    const std::vector<std::string> cards = g.positions;
    g.extra.push_back({"take a card back", 2, [cards](Operator& o) { o.secondary(cards[o.below(cards.size())]); }});
    g.extra.push_back({"take a line back", 1, [lines](Operator& o) { o.secondary(lines[o.below(lines.size())]); }});
    return g;
}

}  // namespace

// The tables are built on the first call and kept for the rest of the program, so callers may hold
// the reference or pointers into it. The command line checks each --game id against this list by
// exact text: "40" is refused although the simulated server has that game, because no table here
// carries it.
const std::vector<GameTable>& gameTables() {
    static const std::vector<GameTable> tables = {singleChance(), doubleChance(), pakkoJoker(), cards52(), sixteenCard()};
    return tables;
}

}  // namespace soak
