#pragma once
// The Zevivav Izez game (screen 7): a wheel of 16 cards (A, J, Q, K of four suits).
#include <memory>

#include "shell/game.h"

namespace shell { class TerminalApp; }

namespace games::sixteen_card {
std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);
}  // namespace games::sixteen_card
