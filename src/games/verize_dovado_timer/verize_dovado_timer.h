#pragma once
// Razize Zudoza Dorer: the three-wheel board driven live by the server's
// socket. It shares the wheel tables, result digits and histories of
// Verize Dovado and has no start request: the lobby shows it at once.
#include <memory>
#include <string>

#include "core/timer.h"
#include "games/common/draw_game.h"

namespace games::verize_dovado { class VerizeDovadoGame; }

namespace games::verize_dovado_timer {

class VerizeDovadoTimerGame : public common::DrawGame {
public:
    explicit VerizeDovadoTimerGame(shell::TerminalApp& app);

    void gameExit(const std::string& why = {}) override;

    // The board fields shared with Verize Dovado.
    verize_dovado::VerizeDovadoGame& shared() const;

    // ---- the wall clock of the screen
    core::TimerPtr dateTime_timer;
    std::string date, month, hour, minute, second, category;

protected:
    void setUpScreen() override;

private:
    void dateTimeSetting();
};

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::verize_dovado_timer
