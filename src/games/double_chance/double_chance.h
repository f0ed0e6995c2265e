#pragma once
// Double Chance: two wheels (tens and units) giving 00-99.
#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/timer.h"
#include "shell/game_kit.h"

namespace games::double_chance {

class DoubleChanceGame : public shell::SimpleScreenGame {
public:
    explicit DoubleChanceGame(shell::TerminalApp& app);

    int screen() const override { return shell::kDoubleChanceScreen; }
    std::string serverGameId() const override { return "88"; }
    std::string lobbyButton() const override { return "Zorla_DoubleChance"; }

    void registerFields(shell::FieldRegistry& fields) override;
    void initialValues() override;
    bool applyStartReply(const core::Json& reply) override;
    void replaceRoundClock() override;
    void startRoundClock() override;
    void lobbyEntry() override { double_game_rotation_wait = false; }

    // ---- state
    double double_game_count = 0;   // DrawNumber shown as "Game ID: "
    double double_gamePlay = 0;     // game_play sent with every ticket
    double double_total_bet = 0;
    double double_fun_coin_value = 1;
    bool double_game_rotation_wait = false;
    double double_previous_total = 0;
    double double_bonus = 0;
    double double_singleBet = 0, double_doubleBet = 0;
    std::vector<double> double_ASingleArray, double_BSingleArray, double_DoubleArray;
    core::Json double_history_andar = core::Json::array();
    core::Json double_history_bahar = core::Json::array();
    core::Json double_history_doubles = core::Json::array();
    core::Json double_history_bonus = core::Json::array();
    core::Json double_history_time = core::Json::array();
    double double_time_left = 0, double_time_remaining = 0;
    core::TimerPtr double_chance_timer;
    double double_pos_1 = -1, double_pos_2 = -1, double_pos_3 = -1;
    std::vector<double> double_wheel_pos, double_wheel_pos1, double_last_posArr1, double_last_posArr2;

protected:
    core::TimerPtr* roundClock() override { return &double_chance_timer; }
    double secondsLeft() const override { return double_time_remaining; }
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::double_chance
