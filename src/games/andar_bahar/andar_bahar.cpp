/*
 * Keeps the game's own values in two field tables with different lifetimes: visit_ is reset by
 * lobbyEntry(), entry_ only by setUpScreen(). The constructor fills both, and registerFields()
 * adds them to the registry after the base's fields.
 */
#include "games/andar_bahar/andar_bahar.h"

#include "shell/terminal_app.h"

namespace games::andar_bahar {

AndarBaharGame::AndarBaharGame(shell::TerminalApp& app)
    : DrawGame(app,
               {.screen = shell::kAndarBaharScreen,
                .serverGameId = "77",
                .lobbyButton = "Zorla_AndarBahar",
                .title = "Andar Bahar"},
               std::nullopt,  // its start reply brings the balance only
               {.exitButton = "ab_back_lobby", .balanceText = "ab_balance_txt", .infoText = "ab_info_txt"}) {
    const core::Json empty = core::Json::array();
    visit_.add("gameSummaryId", &gameSummaryId, empty)
        .add("gameSummaryBet", &gameSummaryBet, empty)
        .add("gameSummaryWon", &gameSummaryWon, empty)
        .add("summaryObjects", &summaryObjects, empty);
    entry_.add("ab_coin_value", &ab_coin_value, 5)
        .add("ab_total_bet", &ab_total_bet, 0)
        .add("ab_total_rebet", &ab_total_rebet, 0)
        .add("ab_actual_time", &ab_actual_time, 60)
        .add("ab_timeleft", &ab_timeleft, 60);
}

void AndarBaharGame::registerFields(shell::FieldRegistry& fields) {
    DrawGame::registerFields(fields);
    visit_.registerAll(fields);
    entry_.registerAll(fields);
}

void AndarBaharGame::setUpScreen() {
    // Both tables and the two received flags are put back before the base set-up runs, so it
    // starts from initial values. Calling lobbyEntry() here empties the hands on every set-up, not
    // just on a call from the lobby.
    entry_.reset();
    app.server_value_recieved = false;
    app.socket_value_recieved = false;
    lobbyEntry();
    DrawGame::setUpScreen();
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<AndarBaharGame>(app); }

}  // namespace games::andar_bahar
