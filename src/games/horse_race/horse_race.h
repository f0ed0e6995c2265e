#pragma once
// Horse Race: 12 horses, one race a draw.
#include <memory>
#include <string>

#include "core/json.h"
#include "core/timer.h"
#include "shell/game_kit.h"

namespace games::horse_race {

class HorseRaceGame : public shell::SimpleScreenGame {
public:
    explicit HorseRaceGame(shell::TerminalApp& app);

    int screen() const override { return shell::kHorseRaceScreen; }
    std::string serverGameId() const override { return "95"; }
    std::string lobbyButton() const override { return "Zorla_HorseRace"; }
    std::string refusalText() const override { return "Could Not Connect To Server"; }

    void registerFields(shell::FieldRegistry& fields) override;
    void initialValues() override;
    bool applyStartReply(const core::Json& reply) override;
    void replaceRoundClock() override;
    void startRoundClock() override;

    // ---- state
    core::TimerPtr hrs_gameTimer;
    double hrs_remTime = 0, hrs_timeLeft = 0, hrs_win_position = 0, hrs_game_count = 0;
    core::Json hrs_history = core::Json::array();
    core::Json hrs_historyBonus = core::Json::array();
    core::Json hrs_history_time = core::Json::array();

protected:
    core::TimerPtr* roundClock() override { return &hrs_gameTimer; }
    double secondsLeft() const override { return hrs_remTime; }
    std::string clockText(double seconds) const override;
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::horse_race
