#include "games.h"

#include <random>

namespace gs {

namespace {
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Court cards: suit * 10 + rank, suits 1-4, ranks jack 1, queen 2, king 3.
std::vector<int> courtCardCodes() {
  std::vector<int> v;
  for (int suit = 1; suit <= 4; ++suit)
    for (int rank = 1; rank <= 3; ++rank) v.push_back(suit * 10 + rank);
  return v;
}

// Ace, jack, queen, king of each suit: 13 * suit + rank with ace 1 ... king 13.
std::vector<int> sixteenCardCodes() {
  std::vector<int> v;
  for (int suit = 0; suit < 4; ++suit)
    for (int rank : {1, 11, 12, 13}) v.push_back(13 * suit + rank);
  return v;
}

uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}
}  // namespace

const std::vector<GameInfo>& gameTable() {
  static const std::vector<GameInfo> table = {
      {"85", "Vidada Zuradi", 90, 10, 2, 10, range(0, 9), false},
      {"88", "Double Chance", 90, 11, 2, 0, range(0, 99), false},
      {"40", "Verize Dovado", 90, 11, 2, 0, range(0, 999), false},
      {"42", "Razize Zudoza Dorer", 90, 11, 2, 0, range(0, 999), true},
      {"86", "Pakko Joker", 90, 10, 2, 0, courtCardCodes(), false},
      {"87", "Zevivav Izez", 90, 10, 2, 0, sixteenCardCodes(), false},
      {"96", "Dizur-idi Zoza", 120, 10, 1, 0, range(0, 51), false},
      {"16", "Fun Roulette", 60, 10, 1, 0, range(0, 37), false},
      {"37", "Dazuvezu Dudurodo", 90, 10, 1, 0, range(0, 37), false},
      {"95", "Horse Race", 90, 10, 2, 0, range(0, 11), false},
      {"77", "Andar Bahar", 30, 10, 1, 0, range(0, 51), true},
  };
  return table;
}

const GameInfo* findGame(const std::string& id) {
  for (const auto& g : gameTable())
    if (g.id == id) return &g;
  return nullptr;
}

DrawResult drawResult(uint64_t seed, const GameInfo& game, int64_t drawNumber) {
  uint64_t key = mix(seed) ^ mix(std::stoull(game.id) * 0x100000001b3ULL) ^ mix(static_cast<uint64_t>(drawNumber));
  std::mt19937_64 rng(mix(key));
  DrawResult r;
  r.result = game.outcomes[std::uniform_int_distribution<size_t>(0, game.outcomes.size() - 1)(rng)];
  int roll = std::uniform_int_distribution<int>(1, 100)(rng);
  r.bonus = roll <= 80 ? 1 : std::uniform_int_distribution<int>(2, 10)(rng);
  return r;
}

double payout(const GameInfo& game, const std::vector<double>& stakes, const DrawResult& result) {
  if (game.id == "85") {
    if (result.result < 0 || result.result >= static_cast<int>(stakes.size())) return 0;
    return stakes[result.result] * kSingleDigitFactor * result.bonus;
  }
  return 0;
}

}  // namespace gs
