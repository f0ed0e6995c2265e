#pragma once
// Dizur-idi Zoza (screen 13): one card of 52 drawn every 120 s, shown by a
// rank wheel and a suit wheel, on the ticket frame.
#include <memory>

#include "shell/game.h"

namespace shell { class TerminalApp; }

namespace games::cards_52 {

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app);

}  // namespace games::cards_52
