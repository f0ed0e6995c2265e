// Registers every game with the terminal.
#include "shell/terminal_app.h"

namespace games {
void registerAllGames(shell::TerminalApp& app) { (void)app; }
}  // namespace games
