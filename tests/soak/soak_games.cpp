// The games of the soak: for each, the names of its controls and what an
// operator does with them. A game that joins the soak adds its table here.
#include "soak.h"

namespace soak {

namespace {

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
    g.acceptedText = "Your Bet has been Accepted and id is : ";

    g.exits = {"fortune_exit_btn", "single_closeGame"};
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

}  // namespace

const std::vector<GameTable>& gameTables() {
    static const std::vector<GameTable> tables = {singleChance()};
    return tables;
}

}  // namespace soak
