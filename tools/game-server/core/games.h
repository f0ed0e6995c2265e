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
  std::vector<int> outcomes;  // every result a draw can give
  bool live = false;          // driven by a socket rather than by the timed schedule
  // The ticket board: for each slot of the bet vector, the results it wins on
  // (an empty list: a slot that must stay 0). No positions: tickets are not taken.
  std::vector<std::vector<int>> positions;
  bool roulette = false;      // positions pay 36 / covered (stake included) instead of outcomes / covered - 1
  bool bonusPays = true;      // the draw's bonus multiplies the win
  // Boards sent as several comma-joined lists (field name, count) rather than one
  // JSON list in bet_values; their concatenation is the bet vector. Each list's
  // share of a win is reported under winKeys[i] (lists with one key add up).
  std::vector<std::pair<std::string, size_t>> lists;
  std::vector<std::string> winKeys;
  // The keys the reprint reply gives the same lists under (none: the bet's names).
  std::vector<std::string> reprintKeys;
  size_t boardSize() const { return positions.size(); }
};

const std::vector<GameInfo>& gameTable();
const GameInfo* findGame(const std::string& id);

// The seeded result of one draw: the same seed, game and draw number always give
// the same result. Bonus 1 about four draws in five, else 2 to 10.
DrawResult drawResult(uint64_t seed, const GameInfo& game, int64_t drawNumber);

// What a ticket's stakes win on a result, bonus included.
// (from, to: only the positions [from, to) of the board, for a board's share of the win.)
double payout(const GameInfo& game, const std::vector<double>& stakes, const DrawResult& result, size_t from = 0,
              size_t to = static_cast<size_t>(-1));

// What one point on a slot returns when the slot wins, before the bonus.
double slotFactor(const GameInfo& game, size_t slot);

// The roulette board of 160 positions in board order: control names (with 37
// for the double zero) and the number codes each covers (37 = 00).
struct RoulettePosition {
  std::string name;
  std::vector<int> covers;
};
const std::vector<RoulettePosition>& rouletteBoard();
// The Fun Roulette start-reply key of a position: its name with 00 for 37, then "_value".
std::string rouletteStakeKey(const RoulettePosition& position);

}  // namespace gs
