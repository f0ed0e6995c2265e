#pragma once
// Andar Bahar: a live card game over a socket. Its start reply brings the
// balance only; the screen asks the server for the rest itself.
#include <memory>
#include <string>

#include "core/json.h"
#include "games/common/draw_game.h"

namespace games::andar_bahar {

class AndarBaharGame : public common::DrawGame {
public:
    explicit AndarBaharGame(shell::TerminalApp& app);

    void registerFields(shell::FieldRegistry& fields) override;
    // The history of hands covers one visit.
    void lobbyEntry() override { visit_.reset(); }

    // ---- the hands of the visit
    core::Json gameSummaryId = core::Json::array();
    core::Json gameSummaryBet = core::Json::array();
    core::Json gameSummaryWon = core::Json::array();
    core::Json summaryObjects = core::Json::array();

    // ---- entry state
    double ab_coin_value = 5, ab_total_bet = 0, ab_total_rebet = 0, ab_actual_time = 60, ab_timeleft = 60;

protected:
    void setUpScreen() override;

private:
    // Start-up leaves both sets as they are: the lobby empties the hands of
    // the visit, the screen's set-up gives the entry state its values.
    common::FieldTable visit_, entry_;
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::andar_bahar
