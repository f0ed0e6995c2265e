// Payout rules of the ticket games and the roulette board.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/games.h"

namespace gs {
namespace {

// Checks the roulette board's layout and the payouts of the single-list ticket games by calling
// payout directly, with no server or clock. Stakes are a plain list indexed by board position, so
// the tests pin the order of the positions as well as their names. The roulette tests place stakes
// by name through indexOf and rouletteWin, while the ticket games are addressed by slot number.
size_t indexOf(const std::string& name) {
  const auto& b = rouletteBoard();
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) return i;
  // ADD_FAILURE marks the test as failed but does not stop it, so a valid index is still returned.
  ADD_FAILURE() << "no position " << name;
  return 0;
}

// The win of number code n for the given stakes by name, no bonus.
double rouletteWin(const std::vector<std::pair<std::string, double>>& stakes, int n, int bonus = 1) {
  // The list has one entry for each of the 160 positions; those not named stay at 0.
  std::vector<double> v(160, 0);
  for (const auto& [name, s] : stakes) v[indexOf(name)] = s;
  return payout(*findGame("37"), v, {n, bonus});
}

TEST(RouletteBoard, PositionsAndKeysInBoardOrder) {
  const auto& b = rouletteBoard();
  // A fatal check, because the lines below index up to 159.
  ASSERT_EQ(b.size(), 160u);
  EXPECT_EQ(b[0].name, "trio_1");
  EXPECT_EQ(b[3].name, "pt0");
  EXPECT_EQ(b[40].name, "pt37");
  EXPECT_EQ(b[45].name, "split_0_37");
  EXPECT_EQ(b[46].name, "split_1_2");
  EXPECT_EQ(b[70].name, "split_1_4");
  EXPECT_EQ(b[81].name, "split_2_5");
  EXPECT_EQ(b[102].name, "split_33_36");
  EXPECT_EQ(b[103].name, "corner_1_2_4_5");
  EXPECT_EQ(b[124].name, "corner_32_33_35_36");
  EXPECT_EQ(b[125].name, "street_1");
  EXPECT_EQ(b[137].name, "line_1");
  EXPECT_EQ(b[148].name, "column_1");
  EXPECT_EQ(b[159].name, "black");
  // Number code 37 is the double zero: position names write it as 37, stake keys as 00.
  EXPECT_EQ(rouletteStakeKey(b[40]), "pt00_value");
  EXPECT_EQ(rouletteStakeKey(b[43]), "split_2_00_value");
  EXPECT_EQ(rouletteStakeKey(b[45]), "split_0_00_value");
  EXPECT_EQ(rouletteStakeKey(b[1]), "trio_2_value");
  std::vector<std::string> keys;
  for (const auto& p : b) keys.push_back(rouletteStakeKey(p));
  std::sort(keys.begin(), keys.end());
  // After sorting, equal keys are neighbours, so unique returns the end just when no two positions
  // share a key.
  EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
}

TEST(RouletteBoard, CoveringPositionsPerNumber) {
  auto count = [](int n) {
    int c = 0;
    // The comparison adds 1 per position, even if a number were listed twice in it.
    for (const auto& p : rouletteBoard()) c += std::count(p.covers.begin(), p.covers.end(), n) > 0;
    return c;
  };
  // A number inside the grid touches more splits, corners and lines than one in the last row: 17
  // positions for 5 against 11 for 34.
  const std::vector<std::pair<int, int>> cases = {{1, 13}, {3, 13}, {35, 13}, {2, 18}, {34, 11}, {36, 11},
                                                  {5, 17}, {32, 17}, {4, 14}, {0, 6},  {37, 6}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(count(n), expected) << "number " << n;
}

TEST(RouletteBoard, WinsStakeIncluded) {
  EXPECT_EQ(rouletteWin({{"pt17", 10}}, 17), 360);
  EXPECT_EQ(rouletteWin({{"pt17", 10}}, 18), 0);
  EXPECT_EQ(rouletteWin({{"split_0_37", 5}}, 0), 90);
  EXPECT_EQ(rouletteWin({{"split_0_37", 5}}, 37), 90);
  EXPECT_EQ(rouletteWin({{"red", 10}, {"black", 10}}, 7), 20);
  EXPECT_EQ(rouletteWin({{"red", 10}, {"black", 10}}, 0), 0);
  // On 2 black returns 20 and trio_2 returns 12, while red loses: 32.
  EXPECT_EQ(rouletteWin({{"red", 10}, {"black", 10}, {"trio_2", 1}}, 2), 32);
  EXPECT_EQ(rouletteWin({{"column_1", 10}}, 34), 30);
  EXPECT_EQ(rouletteWin({{"column_1", 10}}, 37), 0);
  EXPECT_EQ(rouletteWin({{"line_11", 10}}, 31), 60);
  EXPECT_EQ(rouletteWin({{"line_11", 10}}, 30), 0);
  // Number 2 lies in all three trios, 3 * 12 = 36; number 0 lies in two of them, 24.
  EXPECT_EQ(rouletteWin({{"trio_1", 1}, {"trio_2", 1}, {"trio_3", 1}}, 2), 36);
  EXPECT_EQ(rouletteWin({{"trio_1", 1}, {"trio_2", 1}, {"trio_3", 1}}, 0), 24);
  EXPECT_EQ(rouletteWin({{"corner_1_2_4_5", 4}}, 5), 36);
  EXPECT_EQ(rouletteWin({{"pt17", 10}}, 17, 3), 1080);  // the draw's bonus multiplies the win
}

TEST(TicketGames, SingleOutcomePositionsPayOutcomesMinusOne) {
  // Slot and result are separate because they differ in some games: in game 86 slot 7 wins on
  // result 11, in game 87 slot 0 wins on result 1.
  struct Case {
    std::string game;
    size_t slot;
    int result;
    double win;  // for 1 point, bonus 1
  };
  const std::vector<Case> cases = {
      {"85", 3, 3, 9},  {"86", 7, 11, 11}, {"86", 18, 43, 11}, {"87", 0, 1, 15},
      {"87", 15, 52, 15}, {"96", 51, 51, 51}, {"95", 0, 0, 11}, {"95", 11, 11, 11},
  };
  for (const auto& c : cases) {
    const GameInfo& g = *findGame(c.game);
    std::vector<double> stakes(g.boardSize(), 0);
    stakes[c.slot] = 1;
    EXPECT_EQ(payout(g, stakes, {c.result, 1}), c.win) << c.game << " slot " << c.slot;
    EXPECT_EQ(payout(g, stakes, {c.result, 4}), 4 * c.win) << c.game << " with bonus";
    // Picks an outcome that differs from the winning one: the first, or the second if the first is
    // the winner.
    int other = g.outcomes[g.outcomes[0] == c.result ? 1 : 0];
    EXPECT_EQ(payout(g, stakes, {other, 1}), 0) << c.game;
  }
  EXPECT_EQ(findGame("86")->boardSize(), 19u);
  // Slots 0 to 6 of game 86 are the line slots, which is why its board has 19 slots for 12 paying
  // outcomes.
  EXPECT_TRUE(findGame("86")->positions[6].empty());
  EXPECT_EQ(findGame("87")->boardSize(), 16u);
  EXPECT_EQ(findGame("96")->boardSize(), 52u);
  EXPECT_EQ(findGame("95")->boardSize(), 12u);
}

}  // namespace
}  // namespace gs
