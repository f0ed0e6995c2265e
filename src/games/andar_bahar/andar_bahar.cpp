#include "games/andar_bahar/andar_bahar.h"

#include "shell/terminal_app.h"

namespace games::andar_bahar {

#define FIELD(n) fields.add(#n, &n)

AndarBaharGame::AndarBaharGame(shell::TerminalApp& app)
    : SimpleScreenGame(app, {"Andar Bahar", "ab_back_lobby", "ab_balance_txt", "", "ab_info_txt", ""}) {}

void AndarBaharGame::registerFields(shell::FieldRegistry& fields) {
    FIELD(gameSummaryId);
    FIELD(gameSummaryBet);
    FIELD(gameSummaryWon);
    FIELD(summaryObjects);
    FIELD(ab_coin_value);
    FIELD(ab_total_bet);
    FIELD(ab_total_rebet);
    FIELD(ab_actual_time);
    FIELD(ab_timeleft);
}

bool AndarBaharGame::applyStartReply(const core::Json& reply) {
    shell::ReplyReader r(reply);
    const double credit = r.number("credit");
    if (!r.ok()) return false;
    app.game_balance = credit;
    return true;
}

void AndarBaharGame::lobbyEntry() {
    gameSummaryId = core::Json::array();
    gameSummaryBet = core::Json::array();
    gameSummaryWon = core::Json::array();
    summaryObjects = core::Json::array();
}

void AndarBaharGame::screenSetup() {
    ab_coin_value = 5;
    ab_total_bet = ab_total_rebet = 0;
    ab_actual_time = ab_timeleft = 60;
    app.server_value_recieved = false;
    app.socket_value_recieved = false;
    lobbyEntry();
    SimpleScreenGame::screenSetup();
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<AndarBaharGame>(app); }

}  // namespace games::andar_bahar
