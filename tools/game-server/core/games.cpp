/*
 * Holds the rules of the simulated games: what can be drawn, which outcomes each stake slot
 * covers, and what a winning slot pays. A slot is an index into a game's positions, and the stakes
 * passed to payout use the same index, so the order in which positions are built is part of the
 * rules. Draws are computed from seed, game and draw number rather than stored, so a result can be
 * worked out again at any time.
 */
#include "games.h"

#include <algorithm>
#include <random>

namespace gs {

namespace {
// Both ends are included, so range(0, 9) has ten numbers; it is empty when to is below from.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// `count` numbers from `first`, `step` apart.
std::vector<int> stepped(int first, int step, int count) {
  std::vector<int> v;
  for (int k = 0; k < count; ++k) v.push_back(first + k * step);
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
  // The codes start at 1: the first suit gives 1, 11, 12, 13 and the last 40, 50, 51, 52. The
  // 52-card game numbers its outcomes 0 to 51, so codes of the two games can't be mixed.
  std::vector<int> v;
  for (int suit = 0; suit < 4; ++suit)
    for (int rank : {1, 11, 12, 13}) v.push_back(13 * suit + rank);
  return v;
}

std::vector<std::vector<int>> oneEach(const std::vector<int>& outcomes) {
  std::vector<std::vector<int>> v;
  for (int o : outcomes) v.push_back({o});
  return v;
}

std::vector<std::vector<int>> roulettePositions() {
  std::vector<std::vector<int>> v;
  for (const auto& p : rouletteBoard()) v.push_back(p.covers);
  return v;
}

std::vector<std::vector<int>> courtCardPositions() {
  // The seven empty entries keep the card slots in place: code 11 is slot 7 and code 43 is slot
  // 18. An empty slot covers no outcome, so a stake there wins nothing.
  std::vector<std::vector<int>> v(7);  // the line positions hold no stake
  for (int code : courtCardCodes()) v.push_back({code});
  return v;
}

GameInfo make(std::string id, std::string name, int draw, int close, int minTotal, std::vector<int> outcomes,
              bool live, std::vector<std::vector<int>> positions, bool roulette = false, bool bonusPays = true) {
  GameInfo g;
  g.id = std::move(id);
  g.name = std::move(name);
  g.drawSeconds = draw;
  g.closeSeconds = close;
  g.minTotal = minTotal;
  g.outcomes = std::move(outcomes);
  g.live = live;
  g.positions = std::move(positions);
  g.roulette = roulette;
  g.bonusPays = bonusPays;
  return g;
}

// Double Chance: andar digit (units), bahar digit (tens), then the 100 numbers.
std::vector<std::vector<int>> doubleChancePositions() {
  std::vector<std::vector<int>> v;
  for (int m = 0; m < 10; ++m) v.push_back(stepped(m, 10, 10));
  for (int m = 0; m < 10; ++m) v.push_back(range(m * 10, m * 10 + 9));
  for (int n = 0; n < 100; ++n) v.push_back({n});
  return v;
}

// Verize Dovado: units digit, last two digits, then the 1000 numbers page by page.
std::vector<std::vector<int>> verizeDovadoPositions() {
  // Outcome 347 is covered by three slots: 7 for its units digit, 10 + 47 = 57 for its last two
  // digits and 110 + 347 = 457 for the number itself.
  std::vector<std::vector<int>> v;
  for (int d = 0; d < 10; ++d) v.push_back(stepped(d, 10, 100));
  for (int n = 0; n < 100; ++n) v.push_back(stepped(n, 100, 10));
  for (int n = 0; n < 1000; ++n) v.push_back({n});
  return v;
}

// Spreads nearby inputs, such as successive draw numbers, over the whole 64-bit range; the
// arithmetic wraps by design. Without the addition at the start, 0 would map to 0.
uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}
}  // namespace

const std::vector<GameInfo>& gameTable() {
  static const std::vector<GameInfo> table = [] {
    std::vector<GameInfo> t = {
      make("85", "Vidada Zuradi", 90, 10, 2, range(0, 9), false, oneEach(range(0, 9))),
      make("88", "Double Chance", 90, 11, 1, range(0, 99), false, doubleChancePositions()),
      make("40", "Verize Dovado", 90, 11, 2, range(0, 999), false, verizeDovadoPositions()),
      make("42", "Razize Zudoza Dorer", 90, 11, 2, range(0, 999), true, {}),
      make("86", "Pakko Joker", 90, 10, 2, courtCardCodes(), false, courtCardPositions()),
      make("87", "Zevivav Izez", 90, 10, 2, sixteenCardCodes(), false, oneEach(sixteenCardCodes())),
      make("96", "Dizur-idi Zoza", 120, 10, 2, range(0, 51), false, oneEach(range(0, 51))),
      make("16", "Fun Roulette", 60, 10, 1, range(0, 37), false, roulettePositions(), true, false),
      make("37", "Dazuvezu Dudurodo", 90, 10, 1, range(0, 37), false, roulettePositions(), true),
      make("95", "Horse Race", 90, 10, 2, range(0, 11), false, oneEach(range(0, 11))),
      make("77", "Andar Bahar", 90, 5, 1, range(0, 51), true, {}),
    };
    for (auto& g : t) {
      if (g.id == "88") {
        // The list sizes add up to the game's 120 positions, and winKeys and reprintKeys have one
        // entry for each list in the same order.
        g.lists = {{"bet_andar", 10}, {"bet_bahar", 10}, {"bet_double", 100}};
        g.winKeys = {"winAndhar", "winBahar", "winDouble"};
        g.reprintKeys = {"single_bets_andar", "single_bets_bahar", "double_bets"};
      } else if (g.id == "40") {
        g.lists = {{"bet_single", 10}, {"bet_double", 100}};
        g.winKeys = {"tripple_singleWon", "tripple_doubleWon"};
        for (int p = 0; p < 10; ++p) {
          g.lists.push_back({"bet_tripple" + std::to_string(p), 100});
          // The same key is repeated for all ten pages so that winKeys stays as long as lists,
          // twelve entries each.
          g.winKeys.push_back("tripple_trippleWon");
        }
      }
    }
    return t;
  }();
  return table;
}

// The pointer leads into the static table and stays valid for the whole run. An unknown id gives
// nullptr.
const GameInfo* findGame(const std::string& id) {
  for (const auto& g : gameTable())
    if (g.id == id) return &g;
  return nullptr;
}

DrawResult drawResult(uint64_t seed, const GameInfo& game, int64_t drawNumber) {
  // The id has to be numeric, since stoull throws on other text.
  uint64_t key = mix(seed) ^ mix(std::stoull(game.id) * 0x100000001b3ULL) ^ mix(static_cast<uint64_t>(drawNumber));
  std::mt19937_64 rng(mix(key));
  DrawResult r;
  // The generator is used in a fixed order, result first and bonus after it, and changing that
  // order would change the draws of existing seeds. The game needs at least one outcome, or size()
  // - 1 would wrap round.
  r.result = game.outcomes[std::uniform_int_distribution<size_t>(0, game.outcomes.size() - 1)(rng)];
  int roll = std::uniform_int_distribution<int>(1, 100)(rng);
  // Rolls 1 to 80 give the plain factor 1; the other 20 in 100 share the factors 2 to 10 evenly.
  r.bonus = roll <= 80 ? 1 : std::uniform_int_distribution<int>(2, 10)(rng);
  return r;
}

double slotFactor(const GameInfo& game, size_t slot) {
  const auto& covers = game.positions.at(slot);
  if (covers.empty()) return 0;
  double k = static_cast<double>(covers.size());
  // Roulette pays 36 over the numbers covered: 36 for a single number, 12 for a trio, 2 for red.
  // Other games pay outcomes over coverage, less one: in Double Chance a digit covers 10 of 100
  // and pays 9, a number pays 99.
  if (game.roulette) return 36.0 / k;
  return static_cast<double>(game.outcomes.size()) / k - 1.0;
}

double payout(const GameInfo& game, const std::vector<double>& stakes, const DrawResult& result, size_t from,
              size_t to) {
  double win = 0;
  // Counts slots from `from` up to but not including `to`, cut short by the shorter of stakes and
  // positions; a live game has no positions and so wins 0. In Double Chance with result 47, a
  // stake of 2 on slot 7 wins 2 * 9 = 18, and a bonus of 3 makes it 54.
  for (size_t i = from; i < stakes.size() && i < game.positions.size() && i < to; ++i) {
    const auto& covers = game.positions[i];
    if (stakes[i] > 0 && std::find(covers.begin(), covers.end(), result.result) != covers.end())
      win += stakes[i] * slotFactor(game, i);
  }
  return game.bonusPays ? win * result.bonus : win;
}

const std::vector<RoulettePosition>& rouletteBoard() {
  static const std::vector<RoulettePosition> board = [] {
    std::vector<RoulettePosition> b;
    auto add = [&b](std::string name, std::vector<int> covers) { b.push_back({std::move(name), std::move(covers)}); };
    auto joined = [](const std::vector<int>& n) {
      std::string s;
      for (int v : n) s += "_" + std::to_string(v);
      return s;
    };
    add("trio_1", {0, 1, 2});
    add("trio_2", {0, 2, 37});
    add("trio_3", {2, 3, 37});
    // Number 37 stands for the double zero, which the stake keys write as 00.
    for (int n = 0; n <= 37; ++n) add("pt" + std::to_string(n), {n});
    for (std::vector<int> pair : std::vector<std::vector<int>>{{0, 1}, {0, 2}, {2, 37}, {3, 37}, {0, 37}})
      add("split" + joined(pair), pair);
    for (int s = 1; s <= 12; ++s) {
      add("split" + joined({3 * s - 2, 3 * s - 1}), {3 * s - 2, 3 * s - 1});
      add("split" + joined({3 * s - 1, 3 * s}), {3 * s - 1, 3 * s});
    }
    // Pairs a number with the one three higher, from split_1_4 to split_33_36.
    for (int c = 1; c <= 3; ++c)
      for (int s = 1; s <= 11; ++s) add("split" + joined({3 * s - 3 + c, 3 * s + c}), {3 * s - 3 + c, 3 * s + c});
    for (int s = 1; s <= 11; ++s)
      for (int c = 1; c <= 2; ++c) {
        int n = 3 * s - 3 + c;
        add("corner" + joined({n, n + 1, n + 3, n + 4}), {n, n + 1, n + 3, n + 4});
      }
    for (int s = 1; s <= 12; ++s) add("street_" + std::to_string(s), {3 * s - 2, 3 * s - 1, 3 * s});
    // A line joins two neighbouring streets, so there are eleven: line_1 is 1 to 6 and line_11 is
    // 31 to 36.
    for (int k = 1; k <= 11; ++k) add("line_" + std::to_string(k), range(3 * k - 2, 3 * k + 3));
    for (int c = 1; c <= 3; ++c) add("column_" + std::to_string(c), stepped(c, 3, 12));
    for (int t = 1; t <= 3; ++t) add("twelve_" + std::to_string(t), range(12 * t - 11, 12 * t));
    add("first_1to18", range(1, 18));
    add("first_19to36", range(19, 36));
    std::vector<int> odd, even, red, black;
    const std::vector<int> reds = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    // Starting at 1 and ending at 36 keeps 0 and 37 out of odd, even, red and black, so these
    // stakes lose on both zeros.
    for (int n = 1; n <= 36; ++n) {
      (n % 2 ? odd : even).push_back(n);
      (std::find(reds.begin(), reds.end(), n) != reds.end() ? red : black).push_back(n);
    }
    add("odd", odd);
    add("even", even);
    add("red", red);
    add("black", black);
    return b;
  }();
  return board;
}

// Changes the name alone, not the covered numbers: pt37 becomes pt00_value and split_2_37 becomes
// split_2_00_value. Checking the last three characters is enough for splits, as 37 comes last in
// each split that has it.
std::string rouletteStakeKey(const RoulettePosition& position) {
  std::string name = position.name;
  if (name == "pt37") name = "pt00";
  else if (name.size() > 3 && name.rfind("split_", 0) == 0 && name.substr(name.size() - 3) == "_37")
    name = name.substr(0, name.size() - 3) + "_00";
  return name + "_value";
}

}  // namespace gs
