#pragma once
// Andar Bahar: a live card game over a socket. Its start reply brings the
// balance only; the screen asks the server for the rest itself.
#include <memory>
#include <string>

#include "core/json.h"
#include "shell/game_kit.h"

namespace games::andar_bahar {

class AndarBaharGame : public shell::SimpleScreenGame {
public:
    explicit AndarBaharGame(shell::TerminalApp& app);

    int screen() const override { return shell::kAndarBaharScreen; }
    std::string serverGameId() const override { return "77"; }
    std::string lobbyButton() const override { return "Zorla_AndarBahar"; }

    void registerFields(shell::FieldRegistry& fields) override;
    void initialValues() override {}
    bool applyStartReply(const core::Json& reply) override;
    void screenSetup() override;
    // The history of hands covers one visit.
    void lobbyEntry() override;

    // ---- the hands of the visit
    core::Json gameSummaryId = core::Json::array();
    core::Json gameSummaryBet = core::Json::array();
    core::Json gameSummaryWon = core::Json::array();
    core::Json summaryObjects = core::Json::array();

    // ---- entry state
    double ab_coin_value = 5, ab_total_bet = 0, ab_total_rebet = 0, ab_actual_time = 60, ab_timeleft = 60;
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::andar_bahar
