// The card games' table and board: code lookup and reply checks, the
// placing rule on cards and lines, secondary-press removal, random picks,
// double-up within its limit and the repeat.
#include <gtest/gtest.h>

#include <set>

#include "core/random.h"
#include "games/common/card_board.h"

namespace {

using games::common::Bindings;
using games::common::CardBoard;
using games::common::CardBoardRules;
using games::common::CardTable;
using core::Json;
using stage::Event;

// Twelve court cards: hearts, spades, diamonds, clubs; jack, queen, king.
CardBoardRules courtRules() {
    // Cards are pushed suit by suit, so a card's index is 3 * suit + rank: spades_king is 3 * 1 +
    // 2 = 5. The lines below and the board's stake(i) and chips(i) go by these indexes, so adding
    // or moving a name shifts them.
    CardBoardRules r;
    for (const char* s : {"hearts", "spades", "diamonds", "clubs"})
        for (const char* k : {"jack", "queen", "king"}) r.cards.push_back(std::string(s) + "_" + k);
    // The order inside a line is the order its chips are laid, so kings begins with 5, the spades,
    // and not with the hearts.
    r.lines = {{"hearts", {2, 1, 0}}, {"kings", {5, 2, 8, 11}}};
    r.chips = {{"coin_1", 1}, {"coin_2", 2}, {"coin_100", 100}, {"coin_500", 500}};
    r.randomPicks = {{"random4", 4}, {"random10", 10}};
    r.doubleUp = "double";
    r.clear = "clear";
    r.repeat = "repeat";
    return r;
}

// A board on a screen of its own, with its hooks recorded. The hooks capture this and the board
// works on the balance member, so a Desk must stay where it was built and not be copied or moved.
struct Desk {
    // The parameter hides the member of the same name. The board is given this->balance, so that a
    // test can set d.balance later and the next press goes by it.
    explicit Desk(double balance, CardBoardRules rules = courtRules())
        : balance(balance), board(this->balance), cards(board, std::move(rules)) {
        root = stage::Control::make(stage::Kind::Clip, "screen");
        // The rules passed in have been moved into cards by now, so the controls are named from a
        // fresh courtRules(). A test may change sounds, flags or pick counts, but must keep these
        // names.
        auto r = courtRules();
        for (auto& n : r.cards) {
            auto& c = root->add(stage::Kind::Clip, n);
            // Pose 1 is a card without a stake, pose 2 one that holds a stake.
            c.setPoseCount(2);
            c.add(stage::Kind::Text, "value_txt");
        }
        for (auto& [n, v] : r.lines) root->add(stage::Kind::Clip, n);
        for (auto& [n, v] : r.chips) root->add(stage::Kind::Clip, n).setPoseCount(2);
        for (auto& [n, v] : r.randomPicks) root->add(stage::Kind::Clip, n);
        for (const char* n : {"double", "clear", "repeat"}) root->add(stage::Kind::Clip, n);
        // The whole screen stands before bind receives it, and the events are attached last. None
        // of this setup calls showTotals: redraws is still 0 when a test begins.
        cards.define();
        cards.bind(*root, bindings,
                   {.sound = [this](const std::string& s) { sounds.push_back(s); },
                    .showTotals = [this] { ++redraws; },
                    .placed = {},
                    .secondsLeft = [this] { return left; },
                    .buy = {},
                    .random = &random,
                    .repeated = [this] { ++repeats; }});
        cards.reset();
        bindings.attach();
    }
    void press(const std::string& n, Event e = Event::Press) { root->at(n).dispatch(e); }
    // The cast gives coin_100, where to_string of a double would give coin_100.000000.
    void chip(double v) { press("coin_" + std::to_string(static_cast<int>(v))); }
    // Reads the value kept on the card's control, so the tests check what the screen was told and
    // not only the board's own stake(i).
    double stake(const std::string& n) { return root->at(n).number("value", 0); }

    // Members are built in this order: balance before the board that takes it, the board before
    // the cards that take it.
    double balance;
    games::common::Board board;
    CardBoard cards;
    Bindings bindings;
    stage::ControlPtr root;
    // A fixed seed gives the same picks on every run.
    core::Random random{11};
    std::vector<std::string> sounds;
    int redraws = 0;
    int repeats = 0;
    double left = 60;
};

TEST(CardTable, LooksUpCodesAndChecksReplyLists) {
    const CardTable t({11, 12, 13, 21});
    EXPECT_EQ(t.indexOf(13.0), 2);
    EXPECT_EQ(t.indexOf(Json("21")), 3);
    EXPECT_FALSE(t.indexOf(14.0));
    EXPECT_FALSE(t.indexOf(11.5));
    EXPECT_FALSE(t.indexOf(Json("x")));
    // A code may come twice in a list; only the length and the membership of each entry count.
    EXPECT_TRUE(t.listCheck(3)(Json{11, 21, 11}));
    EXPECT_FALSE(t.listCheck(3)(Json{11, 21}));        // another length
    EXPECT_FALSE(t.listCheck(3)(Json{11, 14, 12}));    // a code outside the set
    EXPECT_FALSE(t.listCheck()(Json{11, nullptr}));
    EXPECT_TRUE(t.listCheck()(Json::array()));

    double code = 0, index = -1;
    games::common::ReplyMapping m;
    // codeAt hands over the code as it came, indexAt its place in the table: "12" arrives as 1.
    m.step(t.codeAt("win_position", [&](double c) { code = c; }))
        .step(t.indexAt("winNumber", [&](double i) { index = i; }));
    EXPECT_TRUE(m.apply(Json{{"win_position", 21}, {"winNumber", "12"}}));
    EXPECT_EQ(code, 21);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(m.apply(Json{{"win_position", 14}, {"winNumber", 11}}));
    // The first field is readable here, so code would turn to 11 if each step wrote as it went. It
    // stays 21 because every field is checked before the first write.
    EXPECT_FALSE(m.apply(Json{{"win_position", 11}, {"winNumber", 0}}));
    EXPECT_EQ(code, 21);  // nothing written from an unreadable reply
}

TEST(CardBoard, PlacesWithinCapAndBalanceAndSaysNothingOtherwise) {
    Desk d(20000);
    EXPECT_EQ(d.root->at("coin_2").pose(), 2);  // the entry chip
    d.chip(500);
    // 19 presses of 500 make 9500, and one of 100 makes 9600. Another 500 would pass the cap of
    // 10000 and is refused whole, not cut down to the 400 that would fit.
    for (int k = 0; k < 19; ++k) d.press("hearts_jack");
    d.chip(100);
    d.press("hearts_jack");  // 9600: 400 short of the cap
    d.chip(500);
    // Counted after the chip was changed, so that only a sound of the card press could alter it.
    const auto sounds = d.sounds.size();
    d.press("hearts_jack");  // refused: nothing at all
    EXPECT_EQ(d.sounds.size(), sounds);
    d.chip(100);
    // Four of these fill the card from 9600 to 10000; the fifth is refused.
    for (int k = 0; k < 5; ++k) d.press("hearts_jack");
    EXPECT_EQ(d.stake("hearts_jack"), 10000);
    EXPECT_EQ(d.root->at("hearts_jack.value_txt").text, "10000");
    EXPECT_EQ(d.root->at("hearts_jack").pose(), 2);
    EXPECT_EQ(d.board.total(), 10000);
    EXPECT_EQ(d.balance, 10000);
    EXPECT_EQ(d.sounds.back(), "bet_snd");
}

TEST(CardBoard, LineSpreadsInItsOrderAsTheBalanceLasts) {
    // The entry chip is 2, so a balance of 3 pays for one card, 4 for two and 8 for all four.
    for (auto [balance, staked] : std::vector<std::pair<double, int>>{{3, 1}, {4, 2}, {8, 4}}) {
        Desk d(balance);
        d.press("kings");
        int n = 0;
        for (const char* k : {"spades_king", "hearts_king", "diamonds_king", "clubs_king"})
            if (d.stake(k) == 2) ++n;
        EXPECT_EQ(n, staked) << balance;
        EXPECT_EQ(d.stake("spades_king"), 2) << balance;  // first in the spread
    }
}

TEST(CardBoard, SecondaryPressGivesWholeStakesBack) {
    Desk d(100);
    d.press("hearts", Event::Secondary);  // nothing staked: nothing changes
    EXPECT_EQ(d.redraws, 0);
    d.press("kings");
    d.press("hearts_king");
    d.press("hearts_jack");
    EXPECT_EQ(d.stake("hearts_king"), 4);
    // The line takes back all 4 of hearts_king, including the 2 that came from kings, and the 2 of
    // hearts_jack: the total falls from 12 to 6. The spades_king press then leaves 4.
    d.press("hearts", Event::Secondary);
    EXPECT_EQ(d.stake("hearts_king"), 0);
    EXPECT_EQ(d.stake("hearts_jack"), 0);
    EXPECT_EQ(d.stake("spades_king"), 2);
    EXPECT_EQ(d.root->at("hearts_king").pose(), 1);
    d.press("spades_king", Event::Secondary);
    EXPECT_EQ(d.board.total(), 4);
    EXPECT_EQ(d.balance, 96);
}

TEST(CardBoard, RandomPicksDistinctCardsAfterGivingTheBoardBack) {
    Desk d(12);  // six chips of 2
    d.press("random10");
    std::set<int> staked;
    for (int i = 0; i < 12; ++i)
        if (d.board.stake(i) > 0) staked.insert(i);
    EXPECT_EQ(staked.size(), 6u);
    EXPECT_EQ(d.balance, 0);
    // The balance is 0 before this press, so four cards can be staked only because the old stakes
    // come back first. After both presses 4 * 2 = 8 is staked and 4 is left.
    d.press("random4");
    d.press("random4");
    int n = 0;
    for (int i = 0; i < 12; ++i) n += d.board.stake(i) > 0;
    EXPECT_EQ(n, 4);
    EXPECT_EQ(d.balance, 4);
    d.chip(500);
    d.press("random4");  // the chip is above the balance: an empty board
    EXPECT_EQ(d.board.total(), 0);
    EXPECT_EQ(d.balance, 12);
}

TEST(CardBoard, DoubleUpNeedsMoreThanTwiceTheTotalAndKeepsItsLimit) {
    {
        Desk d(300 + 150);
        d.chip(100);
        d.press("hearts_jack");
        d.chip(2);
        for (int k = 0; k < 25; ++k) d.press("clubs_king");  // 50
        EXPECT_EQ(d.balance, 300);
        // 100 + 50 is staked and 300 is left, which is not more than 2 * 150. With 301 the
        // doubling costs 150 and leaves 151.
        d.press("double");  // exactly twice the total: nothing
        EXPECT_EQ(d.board.total(), 150);
        d.balance = 301;
        d.press("double");
        EXPECT_EQ(d.stake("hearts_jack"), 200);
        EXPECT_EQ(d.stake("clubs_king"), 100);
        EXPECT_EQ(d.balance, 151);
    }
    {
        // The balance of 14500 is well above twice 5500, so only the card limit decides: 2500
        // doubles to exactly 5000, while 3000 would become 6000 and stays.
        Desk d(20000);
        d.chip(500);
        for (int k = 0; k < 5; ++k) d.press("hearts_jack");   // 2500
        for (int k = 0; k < 6; ++k) d.press("spades_jack");   // 3000
        d.press("double");
        EXPECT_EQ(d.stake("hearts_jack"), 5000);
        EXPECT_EQ(d.stake("spades_jack"), 3000);
    }
}

TEST(CardBoard, RepeatPutsTheBoughtTicketBackOnlyWhenItMay) {
    Desk d(60);
    d.chip(2);
    for (int k = 0; k < 20; ++k) d.press("hearts_queen");  // 40
    // The snapshot is what repeat puts back, so it is taken while the 40 still lies on the board.
    d.board.snapshot();
    d.board.empty();
    d.balance = 30;
    d.press("repeat", Event::Click);
    EXPECT_EQ(d.board.total(), 0);
    // 40 is exactly enough for the ticket, so at 10 seconds it is the time alone that refuses. At
    // 11 the repeat goes through, and the repeated hook runs for that press only.
    d.balance = 40;
    d.left = 10;
    d.press("repeat", Event::Click);
    EXPECT_EQ(d.board.total(), 0);
    d.left = 11;
    d.press("repeat", Event::Click);
    EXPECT_EQ(d.stake("hearts_queen"), 40);
    EXPECT_EQ(d.root->at("hearts_queen").pose(), 2);
    EXPECT_EQ(d.balance, 0);
    EXPECT_EQ(d.repeats, 1);
}

// A board with sounds of its own, and a pick that keeps the stakes standing.
TEST(CardBoard, ItsOwnSoundsAndAPickThatKeepsTheStakes) {
    auto rules = courtRules();
    rules.cardPressSound = "coin_snd";
    rules.removeSound = "clear_sound";
    rules.chipPressSound = "coin_snd";
    rules.chipSelectedSound = "coin_clickSnd";
    rules.buttonSound = "click_sound";
    rules.randomPickClears = false;
    rules.randomPicks = {{"random4", 1}};
    Desk d(200, rules);
    d.chip(2);
    d.press("hearts_jack");
    d.press("hearts_jack", Event::Secondary);
    d.press("hearts_jack", Event::Secondary);  // empty: no sound
    d.press("double");
    // The chip gives its press and selected sounds, the card its press sound and then bet_snd. The
    // double button sounds even though the board is empty and nothing is doubled.
    EXPECT_EQ(d.sounds, (std::vector<std::string>{"coin_snd", "coin_clickSnd", "coin_snd", "bet_snd", "clear_sound",
                                                  "click_sound"}));
    d.chip(100);
    d.press("clubs_king");
    d.chip(2);
    // The 100 left pays for exactly 50 chips of 2, with no stake given back between the presses.
    for (int k = 0; k < 50; ++k) d.press("random4");  // a chip each, on cards that may hold some
    EXPECT_EQ(d.board.total(), 200);
    // Picks may land on clubs_king, index 11, so its stake is worked out from its chip count: the
    // first chip is the 100, each further one a 2.
    EXPECT_EQ(d.stake("clubs_king"), 100 + 2 * (static_cast<double>(d.board.chips(11).size()) - 1));
    EXPECT_EQ(d.balance, 0);
}

TEST(CardBoard, DoubleUpMaySoundOnlyWhenItActs) {
    auto rules = courtRules();
    rules.buttonSound = "click_sound";
    rules.doubleSoundsWhenActs = true;
    Desk d(6, rules);
    d.chip(2);
    d.press("hearts_jack");  // total 2, balance 4: exactly twice does nothing
    // Drops the sounds of the chip and card presses, so that only the double button is heard
    // below.
    d.sounds.clear();
    d.press("double");
    EXPECT_TRUE(d.sounds.empty());
    d.balance = 5;
    d.press("double");
    EXPECT_EQ(d.stake("hearts_jack"), 4);
    EXPECT_EQ(d.sounds, (std::vector<std::string>{"click_sound"}));
}

}  // namespace

// Emptying the board at a draw's end: a card that held a stake is drawn
// anew, one that was empty looks as it did and is not touched (the stop of
// a spin draws no card of an empty board again).
TEST(CardBoard, EmptyingTouchesOnlyTheCardsThatHeldAStake) {
    Desk d(100);
    d.chip(2);
    d.press("hearts_jack");
    const auto revisionOf = [&](const std::string& n) { return d.root->at(n).revision; };
    // Read after the bet, so the redraw for placing the chip is not taken for one by empty().
    const auto staked = revisionOf("hearts_jack"), empty = revisionOf("clubs_king");
    d.board.empty();
    EXPECT_NE(revisionOf("hearts_jack"), staked);
    EXPECT_EQ(d.root->at("hearts_jack.value_txt").text, "");
    EXPECT_EQ(d.root->at("hearts_jack").pose(), 1);
    EXPECT_EQ(d.stake("hearts_jack"), 0);
    EXPECT_EQ(revisionOf("clubs_king"), empty);
    // Again, with nothing on it: nothing is touched.
    const auto after = revisionOf("hearts_jack");
    d.board.empty();
    EXPECT_EQ(revisionOf("hearts_jack"), after);
    EXPECT_EQ(revisionOf("clubs_king"), empty);
}
