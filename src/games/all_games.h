#pragma once
namespace shell { class TerminalApp; }
namespace games {
// Adds the eleven games to the app, in the lobby's order.
void registerAllGames(shell::TerminalApp& app);
}  // namespace games
