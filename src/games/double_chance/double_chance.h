#pragma once
// The Double Chance game (screen 5): two wheels, tens and units, give a
// number from 00 to 99.
#include <memory>

#include "games/double_chance/double_chance_game.h"
#include "shell/game.h"

namespace shell { class TerminalApp; }

namespace games::double_chance {
std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);
}  // namespace games::double_chance
