#pragma once
namespace shell { class TerminalApp; }
namespace games {
// Adds the eleven games to the app (call once, after constructing the
// app and before start()): each game builds its screen, registers its
// fields and its screen set-up.
void registerAllGames(shell::TerminalApp& app);
}  // namespace games
