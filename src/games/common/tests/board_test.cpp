// The betting board as a model: caps and least chips, the balance, lines,
// multiply, clear, the repeat memory, the random draw, the chip stacks its
// view draws and the forms a ticket's stakes are sent in.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/dates.h"
#include "core/random.h"
#include "games/common/board.h"
#include "games/common/board_view.h"
#include "games/common/ticket_purchase.h"

namespace {

using games::common::Board;
using games::common::BoardChange;
using games::common::MultiplyRule;
using games::common::Position;

// A board with its balance and a record of each change it reports. The balance is declared before
// the board so that it is initialised first, and the board works on it directly: a placed chip
// lowers it and a removed one raises it.
struct Model {
    // `this->` matters: the plain name is the constructor's parameter, which is gone when the
    // constructor returns.
    explicit Model(double balance, int size = 10, double cap = 5000) : balance(balance), board(this->balance) {
        board.define(std::vector<Position>(static_cast<std::size_t>(size), Position{.cap = cap}));
        board.changed = [this](int i, BoardChange c) { changes.push_back({i, c}); };
    }
    // Stakes put on without the balance (a board as it stands).
    void stake(int i, double v) {
        // Raised by v first, so placing the chip brings the balance back to where it was. The chip
        // size stays at v and a Placed change is recorded, so a test sets its own chip afterwards.
        // v has to fit the position's cap.
        balance += v;
        board.chip = v;
        ASSERT_TRUE(board.place(i));
    }
    double balance;
    Board board;
    std::vector<std::pair<int, BoardChange>> changes;
};

TEST(Board, ChipFitsBalanceCapAndLeastChip) {
    struct Case {
        double stake, chip, balance;
        bool fits;
    };
    // The cap is 5000: 4600 + 500 = 5100 is refused and 4600 + 100 = 5000 just fits. A chip of 5
    // needs a balance of at least 5, and a chip of 0 is refused.
    for (auto& c : std::vector<Case>{{4600, 500, 9999, false}, {4600, 100, 9999, true}, {5000, 1, 9999, false},
                                     {0, 5, 4, false}, {0, 5, 5, true}, {0, 0, 10, false}}) {
        Model m(c.balance);
        if (c.stake > 0) m.stake(0, c.stake);
        m.board.chip = c.chip;
        EXPECT_EQ(m.board.place(0), c.fits) << c.stake << "+" << c.chip << " with " << c.balance;
        EXPECT_EQ(m.balance, c.fits ? c.balance - c.chip : c.balance);
        EXPECT_EQ(m.board.total(), c.stake + (c.fits ? c.chip : 0));
    }
    Model m(100);
    // Defining again replaces the ten positions. The balance covers a chip of 5 on both, so only
    // the minimum of 10 can refuse the first.
    m.board.define({Position{.cap = 5000, .minimum = 10}, Position{.cap = 5000}});
    m.board.chip = 5;
    EXPECT_FALSE(m.board.place(0)) << "below the position's least chip";
    EXPECT_TRUE(m.board.place(1));
}

TEST(Board, LinesFillEachPositionAsTheBalanceFalls) {
    Model m(7);
    m.board.defineLine("odd", {1, 3, 5, 7, 9});
    m.board.chip = 2;
    // The line is filled in its order while the money lasts: 7 pays 2 each for 1, 3 and 5, and the
    // 1 left buys nothing for 7 and 9. The result is how many positions took a chip.
    EXPECT_EQ(m.board.placeLine("odd"), 3);
    EXPECT_EQ(m.board.stakes(), (std::vector<double>{0, 2, 0, 2, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(m.board.total(), 6);
    EXPECT_EQ(m.balance, 1);
    EXPECT_EQ(m.board.placeLine("none"), 0);
}

TEST(Board, ChipsInOrderRemoveTheLastOrAll) {
    Model m(100);
    m.board.chip = 5;
    m.board.place(4);
    m.board.chip = 10;
    m.board.place(4);
    EXPECT_EQ(m.board.chips(4), (std::vector<double>{5, 10}));
    // Takes back the 10, the chip placed last, so the balance goes from 85 to 95.
    EXPECT_TRUE(m.board.removeLast(4));
    EXPECT_EQ(m.board.stake(4), 5);
    EXPECT_EQ(m.balance, 95);
    // The chip size is still 10, so 15 is on the position again and removeAll() returns all of it.
    m.board.place(4);
    EXPECT_TRUE(m.board.removeAll(4));
    EXPECT_EQ(m.board.stake(4), 0);
    EXPECT_EQ(m.balance, 100);
    EXPECT_FALSE(m.board.removeAll(4));
    EXPECT_FALSE(m.board.removeLast(4));
}

TEST(Board, MultiplyByTheGamesRule) {
    {  // the whole total covered once more, stakes of 1 up to half the cap doubled
        Model m(0);
        m.stake(1, 3000);
        m.stake(2, 100);
        // 3100, exactly the total, which is the least this rule accepts.
        m.balance = m.board.total();
        // 3000 is above half the cap and stays; 100 becomes 200. Only the 100 really added is
        // paid, so 3100 falls to 3000.
        EXPECT_TRUE(m.board.multiply({.factor = 2, .leastStake = 1, .wholeTotalCovered = true}));
        EXPECT_EQ(m.board.stakes()[1], 3000);
        EXPECT_EQ(m.board.stakes()[2], 200);
        EXPECT_EQ(m.board.total(), 3200);
        EXPECT_EQ(m.balance, 3000);
        // 3199 would easily pay the 200 that doubling adds, but the rule asks for the whole total
        // of 3200, so nothing changes.
        m.balance = m.board.total() - 1;
        EXPECT_FALSE(m.board.multiply({.factor = 2, .leastStake = 1, .wholeTotalCovered = true}));
        EXPECT_EQ(m.board.total(), 3200);
    }
    {  // x3, position by position against the balance as it falls, in the game's order
        Model m(0, 3, 1000);
        m.stake(0, 300);
        m.stake(1, 100);
        m.stake(2, 400);
        m.balance = 600;
        // The order decides the result: taken by index, 300 would become 900 and use up all 600,
        // leaving nothing for the 100.
        EXPECT_TRUE(m.board.multiply({.factor = 3, .order = {1, 0, 2}}));
        EXPECT_EQ(m.board.stakes(), (std::vector<double>{300, 300, 400}))
            << "100 tripled first (200 off), then 300 needs 600 of the 400 left, 400 passes the cap";
        EXPECT_EQ(m.balance, 400);
    }
    {  // the balance above twice the total, stakes up to a quarter of the cap doubled
        const MultiplyRule rule{.factor = 2, .mostStake = 2500, .balanceAboveTotals = 2};
        struct Case {
            std::vector<double> stakes;
            double balance;
            bool acts;
            std::vector<double> after;
        };
        // The balance must be strictly above twice the total: 300 is not above 2 x 150, but 301
        // is. With 5001 staked, 10004 passes 10002; 2500 doubles and 2501 is over the limit. The
        // result tells whether the rule let it act, so it is true even when no stake qualifies,
        // and false on an empty board.
        for (const auto& c : std::vector<Case>{
                 {{100, 50, 0}, 300, false, {100, 50, 0}},   // exactly twice the total
                 {{100, 50, 0}, 301, true, {200, 100, 0}},   // 151 left
                 {{2500, 2501, 0}, 10004, true, {5000, 2501, 0}},
                 {{2600, 0, 0}, 9999, true, {2600, 0, 0}},  // acts, nothing within the limit
                 {{0, 0, 0}, 100, false, {0, 0, 0}}}) {
            Model m(0, 3, 10000);
            for (std::size_t i = 0; i < c.stakes.size(); ++i)
                if (c.stakes[i] > 0) m.stake(static_cast<int>(i), c.stakes[i]);
            m.balance = c.balance;
            const double total = m.board.total();
            EXPECT_EQ(m.board.multiply(rule), c.acts) << c.balance;
            EXPECT_EQ(m.board.stakes(), c.after) << c.balance;
            // What the stakes grew by must be exactly what left the balance and what joined the
            // total.
            double added = 0;
            for (std::size_t i = 0; i < c.after.size(); ++i) added += c.after[i] - c.stakes[i];
            EXPECT_EQ(m.balance, c.balance - added);
            EXPECT_EQ(m.board.total(), total + added);
        }
    }
}

TEST(Board, ClearOneGroupOrAllAndTheRepeatMemory) {
    Model m(100);
    m.board.define({Position{.cap = 100, .group = 0}, Position{.cap = 100, .group = 1}, Position{.cap = 100, .group = 1}});
    m.board.chip = 5;
    m.board.place(0);
    m.board.place(1);
    m.board.place(2);
    // With a group given, only that group's positions are listed, so the list is shorter than the
    // board.
    EXPECT_EQ(m.board.stakes(1), (std::vector<double>{5, 5}));
    EXPECT_EQ(m.board.total(1), 10);
    // Gives back the group's 10, from 85 to 95, and leaves position 0 alone.
    EXPECT_TRUE(m.board.clear(1));
    EXPECT_EQ(m.board.stakes(), (std::vector<double>{5, 0, 0}));
    EXPECT_EQ(m.balance, 95);
    EXPECT_FALSE(m.board.clear(1));
    m.board.place(2);
    m.board.snapshot();  // 5 on 0 and 5 on 2
    m.board.empty();     // bought: nothing comes back
    EXPECT_EQ(m.balance, 90);
    // Putting the remembered stakes back is paid for like placing them: 90 less 10 is 80.
    EXPECT_TRUE(m.board.restore());
    EXPECT_EQ(m.board.stakes(), (std::vector<double>{5, 0, 5}));
    EXPECT_EQ(m.balance, 80);
    EXPECT_FALSE(m.board.restore()) << "the board is not empty";
    EXPECT_TRUE(m.board.clear());
    EXPECT_EQ(m.balance, 90);
    EXPECT_FALSE(m.board.clear());
    // The board is empty and the memory still holds 10, so the balance of 3 is the only reason
    // left to refuse.
    m.balance = 3;
    EXPECT_FALSE(m.board.restore()) << "the balance does not cover it";
    m.board.forget();
    // Enough money again, so the refusal can only come from the forgotten memory.
    m.balance = 100;
    EXPECT_FALSE(m.board.restore()) << "nothing remembered";
}

TEST(Board, BalancesAndTotalsStayToTheCent) {
    Model m(5.3);
    // Stakes of 2 and 0.1 from 5.3 can leave a binary tail; the decimal texts would show it.
    m.board.chip = 2;
    m.board.place(0);
    m.board.chip = 0.1;
    m.board.place(1);
    EXPECT_EQ(core::shortestDecimal(m.balance), "3.2");
    EXPECT_EQ(core::shortestDecimal(m.board.total()), "2.1");
}

TEST(Board, RandomDrawIsDistinctInTheOrderDrawn) {
    // A fixed seed keeps the draw the same in each run.
    core::Random rnd(3);
    auto drawn = Board::draw(8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, rnd);
    EXPECT_EQ(drawn.size(), 8u);
    auto sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    // std::unique only finds equal neighbours, hence the sorted copy; returning the end means
    // there was no repeat.
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(Board::draw(5, {7, 8}, rnd).size(), 2u) << "no more than the candidates";
}

TEST(Board, TheViewHearsEachChange) {
    Model m(100, 2);
    m.board.chip = 5;
    m.board.place(0);
    m.board.multiply({.factor = 2});
    m.board.removeAll(0);
    m.board.place(1);
    m.board.snapshot();
    m.board.empty();
    m.board.restore();
    using C = BoardChange;
    // Multiply reports only position 0, the one with a stake, and the snapshot reports nothing.
    // Emptying and restoring report both positions, though 0 held no stake by then.
    EXPECT_EQ(m.changes, (std::vector<std::pair<int, C>>{{0, C::Placed}, {0, C::Multiplied}, {0, C::Removed},
                                                          {1, C::Placed}, {0, C::Emptied}, {1, C::Emptied},
                                                          {0, C::Restored}, {1, C::Restored}}));
}

TEST(ChipStack, GreedyLargestFirst) {
    const games::common::ChipStackLook look{
        .chips = {{500, "c500", ""}, {100, "c100", ""}, {50, "c50", ""}, {10, "c10", ""}, {5, "c5", ""}, {2, "c2", ""}}};
    struct Case {
        double stake;
        std::vector<std::string> chips;
    };
    // 27 is 10 + 10 + 5 + 2, and each name ends in the chip's place in the stack, from 0. What the
    // smallest chip cannot make up is not drawn: 1 gives no chip and 3 gives a single 2.
    for (auto& c : std::vector<Case>{{27, {"c10_0", "c10_1", "c5_2", "c2_3"}},
                                     {1, {}},
                                     {3, {"c2_0"}},
                                     {20, {"c10_0", "c10_1"}},
                                     {5000, {"c500_0", "c500_1", "c500_2", "c500_3", "c500_4", "c500_5", "c500_6",
                                             "c500_7", "c500_8", "c500_9"}}}) {
        auto p = stage::Control::make(stage::Kind::Clip, "p");
        games::common::drawChipStack(*p, 40, look);  // an earlier stack goes first
        games::common::drawChipStack(*p, c.stake, look);
        std::vector<std::string> names;
        for (auto& n : p->values.at("coins_array")) names.push_back(n.get<std::string>());
        EXPECT_EQ(names, c.chips) << c.stake;
        EXPECT_EQ(p->children().size(), c.chips.size());
    }
    // Cleared: a stack that showed chips is drawn anew; an empty one is left as it was.
    auto p = stage::Control::make(stage::Kind::Clip, "p");
    games::common::drawChipStack(*p, 27, look);
    // The revision shows whether the control was marked as changed: clearing a drawn stack moves
    // it, clearing an empty one must not.
    auto before = p->revision;
    EXPECT_TRUE(games::common::clearChipStack(*p));
    EXPECT_NE(p->revision, before);
    EXPECT_TRUE(p->children().empty());
    before = p->revision;
    EXPECT_FALSE(games::common::clearChipStack(*p));
    EXPECT_EQ(p->revision, before);
    EXPECT_EQ(p->values.at("coins_array"), core::Json::array());
}

TEST(TicketFields, StakeFormsAndAutoClaim) {
    using namespace games::common;
    // Zero stakes are kept, so each entry's place still tells its position. Whole stakes are
    // written without decimals, while 2.5 keeps its fraction.
    EXPECT_EQ(jsonArrayText({0, 2, 0, 0, 0, 0, 0, 0, 0, 5}), "[0,2,0,0,0,0,0,0,0,5]");
    EXPECT_EQ(commaList({0, 0, 0, 1, 0}), "0,0,0,1,0");
    EXPECT_EQ(jsonObjectOfLists({{"andar", {0, 1}}, {"bahar", {2.5, 0}}}), R"({"andar":[0,1],"bahar":[2.5,0]})");
    EXPECT_EQ(autoClaimFlag(true), "2");
    EXPECT_EQ(autoClaimFlag(false), "1");
}

}  // namespace
