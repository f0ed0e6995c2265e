#pragma once
// The Vidada Zuradi game (screen 3): a 0-9 wheel with a bonus multiplier.
#include <memory>

#include "shell/game.h"

namespace shell { class TerminalApp; }

namespace games::single_chance {
std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);
}  // namespace games::single_chance
