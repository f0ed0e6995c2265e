// The betting board: caps, balance, double-up, shortcuts, repeat and stacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/dates.h"
#include "core/random.h"
#include "games/common/board.h"
#include "games/common/ticket_purchase.h"

namespace {

using games::common::BetBoard;

struct Board {
    explicit Board(double balance) : balance(balance), board(this->balance, config()) {
        for (int i = 0; i < 10; ++i) {
            auto& p = root->add(stage::Kind::Clip, "p" + std::to_string(i));
            p.setPoseCount(6);
            p.add(stage::Kind::Text, "bet_txt");
            ptrs.push_back(&p);
        }
        board.bind(ptrs);
    }
    static games::common::BetBoardConfig config() {
        games::common::BetBoardConfig c;
        c.cap = 5000;
        c.stackChips = {{500, "c500", ""}, {100, "c100", ""}, {50, "c50", ""},
                        {10, "c10", ""},   {5, "c5", ""},     {2, "c2", ""}};
        return c;
    }
    void stake(int i, double v) {
        ptrs[i]->values["value"] = v;
        board.total += v;
    }
    std::vector<std::string> stack(int i) const {
        std::vector<std::string> out;
        for (auto& n : ptrs[i]->values.at("coins_array")) out.push_back(n.get<std::string>());
        return out;
    }
    double balance;
    stage::ControlPtr root = stage::Control::make(stage::Kind::Clip, "root");
    std::vector<stage::Control*> ptrs;
    BetBoard board;
};

TEST(BetBoard, ChipFitsBalanceAndCap) {
    struct Case {
        double stake, chip, balance;
        bool fits;
    };
    for (auto& c : std::vector<Case>{{4600, 500, 9999, false}, {4600, 100, 9999, true}, {5000, 1, 9999, false},
                                     {0, 5, 4, false}, {0, 5, 5, true}}) {
        Board b(c.balance);
        b.stake(0, c.stake);
        b.board.coinValue = c.chip;
        EXPECT_EQ(b.board.place(0), c.fits) << c.stake << "+" << c.chip << " with " << c.balance;
        EXPECT_EQ(b.balance, c.fits ? c.balance - c.chip : c.balance);
    }
}

TEST(BetBoard, ShortcutsFallWithTheBalance) {
    Board b(7);
    b.board.coinValue = 2;
    b.board.placeOnEach({1, 3, 5, 7, 9});
    EXPECT_EQ(b.board.stakes(), (std::vector<double>{0, 2, 0, 2, 0, 2, 0, 0, 0, 0}));
    EXPECT_EQ(b.board.total, 6);
    EXPECT_EQ(b.balance, 1);
}

TEST(BetBoard, DoubleUp) {
    {
        Board b(0);
        b.stake(1, 3000);
        b.stake(2, 100);
        b.balance = b.board.total;
        EXPECT_TRUE(b.board.doubleUp());
        EXPECT_EQ(b.board.stakes()[1], 3000);
        EXPECT_EQ(b.board.stakes()[2], 200);
        EXPECT_EQ(b.ptrs[2]->pose(), 5);
        EXPECT_EQ(b.board.total, 3200);
        EXPECT_EQ(b.balance, 3000);
    }
    {
        Board b(0);
        b.stake(1, 3000);
        b.stake(2, 100);
        b.balance = b.board.total - 1;
        EXPECT_FALSE(b.board.doubleUp());
        EXPECT_EQ(b.board.total, 3100);
    }
}

TEST(BetBoard, ChipStacks) {
    struct Case {
        double stake;
        std::vector<std::string> chips;
    };
    for (auto& c : std::vector<Case>{{27, {"c10_0", "c10_1", "c5_2", "c2_3"}},
                                     {1, {}},
                                     {3, {"c2_0"}},
                                     {20, {"c10_0", "c10_1"}},
                                     {5000, {"c500_0", "c500_1", "c500_2", "c500_3", "c500_4", "c500_5", "c500_6",
                                             "c500_7", "c500_8", "c500_9"}}}) {
        Board b(0);
        b.stake(0, c.stake);
        b.board.redraw(0);
        EXPECT_EQ(b.stack(0), c.chips) << c.stake;
        EXPECT_EQ(b.ptrs[0]->child("bet_txt")->text, c.stake > 0 ? core::shortestDecimal(c.stake) : "");
        EXPECT_EQ(b.ptrs[0]->children().size(), c.chips.size() + 1);
    }
}

TEST(BetBoard, RemoveClearAndRepeat) {
    Board b(100);
    b.board.coinValue = 5;
    b.board.place(0);
    b.board.coinValue = 2;
    b.board.place(7);
    EXPECT_TRUE(b.board.remove(0));
    EXPECT_FALSE(b.board.remove(0));
    EXPECT_EQ(b.balance, 98);
    b.board.place(0);
    b.board.snapshot();  // 2 on 0 and 2 on 7
    b.board.reset();     // bought: nothing comes back
    EXPECT_EQ(b.balance, 96);
    EXPECT_FALSE(b.board.rebet(false));  // not in betting time
    EXPECT_TRUE(b.board.rebet(true));
    EXPECT_EQ(b.board.stakes()[7], 2);
    EXPECT_EQ(b.balance, 92);
    EXPECT_FALSE(b.board.rebet(true));  // the board is not empty
    EXPECT_TRUE(b.board.clear());
    EXPECT_EQ(b.balance, 96);
    EXPECT_FALSE(b.board.clear());
    b.balance = 3;
    EXPECT_FALSE(b.board.rebet(true));  // the balance does not cover it
}

TEST(BetBoard, RandomPickGivesBackThenDrawsDistinct) {
    Board b(6);
    b.board.coinValue = 2;
    b.board.place(0);
    core::Random rnd(3);
    std::vector<int> drawn;
    b.board.randomPick(8, rnd, [&](int i) {
        drawn.push_back(i);
        b.board.place(i);
    });
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end());
    EXPECT_EQ(drawn.size(), 8u);
    EXPECT_EQ(b.board.total, 6);  // three chips fitted the balance
    EXPECT_EQ(b.balance, 0);
}

TEST(TicketFields, BetVectorAndAutoClaim) {
    EXPECT_EQ(games::common::betVector({0, 2, 0, 0, 0, 0, 0, 0, 0, 5}), "[0,2,0,0,0,0,0,0,0,5]");
    EXPECT_EQ(games::common::autoClaimFlag(true), "2");
    EXPECT_EQ(games::common::autoClaimFlag(false), "1");
}

}  // namespace
