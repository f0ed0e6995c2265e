// The games the simulated server runs: draw lengths, close of betting, the
// outcomes a draw can have, the draw results and the payout rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gs {

struct DrawResult {
  int result = 0;
  int bonus = 1;  // whole-number bonus multiplier, 1 for none
};

struct GameInfo {
  std::string id;             // the server game id, "85"
  std::string name;           // shown on the result history page
  int drawSeconds = 90;       // default draw length
  int closeSeconds = 10;      // betting closes this many seconds before the draw ends
  int minTotal = 2;           // smallest ticket total
  int boardSize = 0;          // stakes in a ticket's bet vector; 0: tickets not taken by this server yet
  std::vector<int> outcomes;  // every result a draw can give
  bool live = false;          // driven by a socket rather than by the timed schedule
};

const std::vector<GameInfo>& gameTable();
const GameInfo* findGame(const std::string& id);

// The seeded result of one draw: the same seed, game and draw number always give
// the same result. Bonus 1 about four draws in five, else 2 to 10.
DrawResult drawResult(uint64_t seed, const GameInfo& game, int64_t drawNumber);

// What a ticket's stakes win on a result, bonus included.
double payout(const GameInfo& game, const std::vector<double>& stakes, const DrawResult& result);

// Payout factor of a winning digit in the 0-9 game (before the bonus).
constexpr int kSingleDigitFactor = 9;

}  // namespace gs
