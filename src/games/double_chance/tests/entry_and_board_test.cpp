// The entry at its thresholds, the history strip, the three boards with
// their caps, rows, columns, remove mode and hover marks, the button rule,
// and the shortcuts (random picks, repeat, x2, x3).
#include <algorithm>
#include <vector>

#include "core/logic_mark.h"
#include "dc_fixture.h"

namespace dc_test {
namespace {

TEST(DoubleChanceEntry, EntryAtEveryThreshold) {
    struct Case {
        double left;
        bool open, askNow;
    };
    for (auto c : {Case{45, true, false}, Case{11, true, false}, Case{10, false, false}, Case{5, false, true}}) {
        SCOPED_TRACE(c.left);
        Terminal t;
        t.launchWithLeft(c.left);
        ASSERT_EQ(t.app.currentScreen(), shell::kDoubleChanceScreen);
        EXPECT_EQ(t.field("double_bettingOpen"), c.open);
        EXPECT_EQ(t.count("win"), c.askNow ? 1 : 0);
        EXPECT_EQ(t.info(), "Place your bets.");
        // The chips show the selected 1 only while the board is open.
        EXPECT_EQ(t.c("double_fun_coin_1").pose(), c.open ? 2 : 1);
        EXPECT_EQ(t.field("double_fun_coin_value"), 1);
        // The clock line: 254.2 / 90 a second left; the clock text and colour.
        EXPECT_NEAR(t.c("timerLine").width, 254.2 / 90 * c.left, 1e-9);
        EXPECT_EQ(t.c("double_time_txt").text, core::shortestDecimal(c.left));
        EXPECT_EQ(t.c("double_time_txt").color, c.left < 11 ? 0xFF0000u : 0xF3F509u);
        // The wheels stand at the last result, 47.
        EXPECT_EQ(t.c("double_wheel1").rotation, 1404);
        EXPECT_EQ(t.c("double_wheel2").rotation, -792);
        EXPECT_EQ(t.c("double_unique_id_txt").text, "Game ID: 5120");
        EXPECT_EQ(t.c("double_nextDraw_time1").text, "10:01");
        // With the board closed the chips take no click.
        t.chip(100);
        EXPECT_EQ(t.field("double_fun_coin_value"), c.open ? 100 : 1);
        // A clock made with exactly 11 s left: its first tick closes the board.
        if (c.left == 11) {
            t.seconds(1);
            EXPECT_EQ(t.field("double_bettingOpen"), false);
            EXPECT_EQ(t.info(), "Bet must be 1 or more !");
        }
    }
}

TEST(DoubleChanceEntry, TheHistoryStripShowsSixRowsAtMost) {
    Terminal t;
    Json reply = startReply(30);
    reply["double_history_andar"] = {7, 2, 5, 1, 1, 1, 9};
    reply["double_history_bahar"] = {0, 0, 9, 1, 1, 1, 9};
    reply["double_history"] = {7, 2, 95, 11, 11, 11, 99};
    reply["bonus_history"] = {1, 3, 1, 1, 1, 1, 1};
    reply["time_history"] = {"10:00", "09:58", "09:57", "a", "b", "c", "d"};
    t.launch(reply);
    EXPECT_EQ(t.c("Asingle_hst_0").text, "7");
    EXPECT_EQ(t.c("Bsingle_hst_0").text, "0");
    EXPECT_EQ(t.c("double_hst_0").text, "07");
    EXPECT_EQ(t.c("double_hstB_1").text, "3");
    EXPECT_EQ(t.c("hst_t_2").text, "09:57");
    EXPECT_EQ(t.c("hst_t_5").text, "c");

    Terminal three;
    three.launchWithLeft(30);
    EXPECT_EQ(three.c("double_hst_2").text, "95");
    for (const char* stem : {"Asingle_hst_", "Bsingle_hst_", "double_hst_", "double_hstB_", "hst_t_"})
        EXPECT_EQ(three.c(std::string(stem) + "3").text, "") << stem;
}

TEST(DoubleChanceBoard, PlacementKeepsToTheBalanceAndTheCaps) {
    Terminal t;
    t.launchWithLeft(60, 5);
    t.chip(5);
    t.press(t.point(42));
    EXPECT_EQ(t.balance(), "0");
    EXPECT_EQ(t.stakeOf(t.point(42)), "5");
    EXPECT_EQ(t.point(42).pose(), 2);
    // A row press needs a balance above the chip.
    t.tap("double_window.double_column_1");
    EXPECT_EQ(t.field("double_total_bet"), 5);

    Terminal r;
    r.launchWithLeft(60, 25);
    r.chip(10);
    r.c("double_window.double_row_3").dispatch(stage::Event::Press);
    EXPECT_EQ(r.stakeOf(r.point(30)), "10");
    EXPECT_EQ(r.stakeOf(r.point(31)), "10");
    EXPECT_EQ(r.point(32).pose(), 1);
    EXPECT_EQ(r.balance(), "5");
    EXPECT_EQ(r.c("double_window.double_row_3").pose(), 2);
    EXPECT_EQ(r.c("singleBar.bet_txt").text, "0.00");
    EXPECT_EQ(r.c("doubleBar.bet_txt").text, "20.00");
    EXPECT_EQ(r.c("single_window.doubleBar.bet_txt").text, "20.00");

    // A number takes up to 1000, a digit up to 10000.
    Terminal cap;
    cap.launchWithLeft(60, 50000);
    cap.chip(1000);
    for (int k = 0; k < 11; ++k) cap.press(cap.andar(4));
    EXPECT_EQ(cap.stakeOf(cap.andar(4)), "10000");
    cap.press(cap.point(7));
    EXPECT_EQ(cap.stakeOf(cap.point(7)), "1000");
    cap.press(cap.point(8));
    cap.c("double_window.point_8").dispatch(stage::Event::Secondary);
    cap.chip(500);
    cap.press(cap.point(8));
    cap.chip(100);
    for (int k = 0; k < 4; ++k) cap.press(cap.point(8));
    cap.chip(50);
    cap.press(cap.point(8));
    cap.chip(20);
    cap.press(cap.point(8));
    cap.press(cap.point(8));
    cap.chip(5);
    cap.press(cap.point(8));
    EXPECT_EQ(cap.stakeOf(cap.point(8)), "995");
    cap.chip(10);
    cap.press(cap.point(8));
    EXPECT_EQ(cap.stakeOf(cap.point(8)), "995");
    cap.chip(5);
    cap.press(cap.point(8));
    EXPECT_EQ(cap.stakeOf(cap.point(8)), "1000");
    EXPECT_EQ(cap.field("double_total_bet"), 12000);
    EXPECT_EQ(cap.balance(), "38000");
}

TEST(DoubleChanceBoard, ColumnsRemoveModeAndTheClearButton) {
    Terminal t;
    t.launchWithLeft(60);
    t.chip(10);
    t.c("double_window.double_column_3").dispatch(stage::Event::Press);
    for (int n : {3, 13, 53, 93}) EXPECT_EQ(t.stakeOf(t.point(n)), "10") << n;
    EXPECT_EQ(t.point(4).pose(), 1);
    EXPECT_EQ(t.field("double_total_bet"), 100);
    // A secondary press gives a whole stake back in any mode.
    t.c("double_window.point_13").dispatch(stage::Event::Secondary);
    EXPECT_EQ(t.stakeOf(t.point(13)), "0");
    EXPECT_EQ(t.point(13).pose(), 2);
    EXPECT_EQ(t.balance(), "910");
    // In remove mode a press takes the stake off; the last one ends the mode.
    t.c("double_window.double_column_3").dispatch(stage::Event::Secondary);
    t.chip(100);
    for (int k = 0; k < 3; ++k) t.press(t.bahar(2));
    t.tap("double_remove_btn");
    EXPECT_EQ(t.field("double_fun_coin_value"), 0);
    EXPECT_EQ(t.c("double_fun_coin_100").pose(), 1);
    EXPECT_EQ(t.c("double_remove_btn").pose(), 1);
    t.press(t.bahar(2));
    EXPECT_EQ(t.balance(), "1000");
    EXPECT_EQ(t.field("double_fun_coin_value"), 1);
    EXPECT_EQ(t.c("double_fun_coin_1").pose(), 2);
    // The clear button gives the whole total back.
    t.chip(20);
    t.press(t.andar(0));
    t.press(t.point(99));
    t.tap("double_clear_btn");
    EXPECT_EQ(t.balance(), "1000");
    EXPECT_EQ(t.field("double_total_bet"), 0);
    EXPECT_EQ(t.point(99).pose(), 1);
}

TEST(DoubleChanceBoard, HoverMarksAndTheTouchThatClearsThem) {
    Terminal t;
    t.launchWithLeft(60);
    t.point(5).dispatch(stage::Event::Over);
    EXPECT_EQ(t.point(5).pose(), 2);
    EXPECT_EQ(t.stakeOf(t.point(5)), "0");
    t.point(5).dispatch(stage::Event::Out);
    EXPECT_EQ(t.point(5).pose(), 1);
    auto& row = t.c("double_window.double_row_4");
    row.dispatch(stage::Event::Over);
    EXPECT_EQ(t.point(47).pose(), 2);
    row.dispatch(stage::Event::Out);
    EXPECT_EQ(t.point(47).pose(), 1);
    EXPECT_EQ(row.pose(), 1);
    EXPECT_FALSE(row.hasHandler(stage::Event::Out, "hide_row_mouse_over1"));
    // A marked cell stays marked through a touch of the screen on an empty
    // board only until that touch.
    t.point(60).dispatch(stage::Event::Over);
    t.touch("double_bg");
    EXPECT_EQ(t.point(60).pose(), 1);
    // A touch that placed a chip leaves the board as it is.
    t.touch("double_window.point_61");
    EXPECT_EQ(t.point(61).pose(), 2);
    EXPECT_EQ(t.field("double_total_bet"), 1);
}

// A touch of the screen with no stake on the board shows every cell plain:
// the cells that show so already are not touched (the next frame looks at
// no cell that stands as it was), and each that showed otherwise is, and
// shows plain.
TEST(DoubleChanceBoard, ATouchOfTheScreenTouchesOnlyTheCellsItChanges) {
    Terminal t;
    t.launchWithLeft(60);
    std::vector<stage::Control*> cells;
    for (int d = 0; d < 10; ++d) {
        cells.push_back(&t.andar(d));
        cells.push_back(&t.bahar(d));
    }
    for (int n = 0; n < 100; ++n) cells.push_back(&t.point(n));
    struct Case {
        const char* what;
        std::vector<int> marked;  // the points marked before the touch (hovered, or lit)
    };
    for (const Case& k : {Case{"all plain", {}}, Case{"one hovered", {60}}, Case{"three hovered", {0, 47, 99}}}) {
        for (int n : k.marked) t.point(n).dispatch(stage::Event::Over);
        std::vector<std::uint64_t> before;
        for (auto* c : cells) before.push_back(c->revision);
        t.touch("double_bg");
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int point = i >= 20 ? static_cast<int>(i) - 20 : -1;
            const bool wasMarked = std::find(k.marked.begin(), k.marked.end(), point) != k.marked.end();
            EXPECT_EQ(cells[i]->pose(), 1) << k.what << ": " << cells[i]->name();
            EXPECT_FALSE(cells[i]->at("value_txt").visible) << k.what << ": " << cells[i]->name();
            if (wasMarked) {
                EXPECT_NE(cells[i]->revision, before[i]) << k.what << ": " << cells[i]->name() << " not drawn plain";
            } else {
                EXPECT_EQ(cells[i]->revision, before[i]) << k.what << ": " << cells[i]->name() << " touched as it stood";
            }
        }
    }
}

TEST(DoubleChanceBoard, TheButtonRule) {
    Terminal t;
    t.launchWithLeft(60, 150);
    EXPECT_EQ(t.c("double_info_btn").pose(), 2);
    EXPECT_FALSE(t.c("double_buy_btn").armed);
    EXPECT_TRUE(t.c("double_previous_btn").visible);
    EXPECT_FALSE(t.c("double_double_btn").visible);
    t.chip(100);
    t.press(t.andar(1));
    // Total 100 within the balance 50 left? No: x2 stays hidden.
    EXPECT_FALSE(t.c("double_double_btn").visible);
    EXPECT_TRUE(t.c("double_buy_btn").armed);
    EXPECT_EQ(t.c("double_clear_btn").pose(), 2);
    t.tap("double_clear_btn");
    t.chip(50);
    t.press(t.andar(1));
    EXPECT_TRUE(t.c("double_double_btn").visible);
    EXPECT_TRUE(t.c("double_double_btn").armed);
    EXPECT_FALSE(t.c("double_previous_btn").visible);
}

TEST(DoubleChanceShortcuts, TwiceAndThriceKeepToTheCapAndTheBalance) {
    struct Case {
        double credit, factor;
        int position;  // 0-9 andar, 20+ numbers
        double stake, expected, balanceAfter;
    };
    const std::vector<Case> cases{
        {2000, 2, 20 + 42, 500, 1000, 1000}, {2000, 2, 20 + 42, 600, 600, 1400},
        {900, 3, 5, 300, 900, 0},            {899, 3, 5, 300, 300, 599},
        {250, 3, 20 + 9, 100, 100, 150},     {20000, 3, 20 + 9, 340, 340, 19660},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " x" + std::to_string(static_cast<int>(c.factor)));
        Terminal t;
        t.launchWithLeft(60, c.credit);
        auto& cell = c.position < 10 ? t.andar(c.position) : t.point(c.position - 20);
        for (double left = c.stake; left > 0;) {
            const int chip = left >= 100 ? 100 : left >= 20 ? 20 : 1;
            t.chip(chip);
            t.press(cell);
            left -= chip;
        }
        ASSERT_EQ(t.stakeOf(cell), core::shortestDecimal(c.stake));
        t.c(c.factor == 2 ? "double_double_btn" : "double_tripple_btn").dispatch(stage::Event::Press);
        EXPECT_EQ(t.stakeOf(cell), core::shortestDecimal(c.expected));
        EXPECT_EQ(t.balance(), core::shortestDecimal(c.balanceAfter));
    }
}

TEST(DoubleChanceShortcuts, ARandomPickPlacesOnDistinctNumbersWhileTheBalanceLasts) {
    Terminal t;
    t.launchWithLeft(60, 13);
    t.press(t.andar(3));
    t.press(t.point(50));
    t.press(t.point(51));
    t.c("double_window.double_row_5").gotoAndStop(2);
    t.tap("double_window.doublRand_75");
    // The number board's stakes came back first; the digit kept its stake.
    EXPECT_EQ(t.stakeOf(t.andar(3)), "1");
    int staked = 0;
    for (int n = 0; n < 100; ++n) staked += t.stakeOf(t.point(n)) == "1";
    EXPECT_EQ(staked, 12);
    EXPECT_EQ(t.balance(), "0");
    EXPECT_EQ(t.c("double_window.double_row_5").pose(), 1);
}

TEST(DoubleChanceShortcuts, TheRepeatPutsTheLastTicketBack) {
    Terminal t;
    t.launchWithLeft(60);
    t.chip(5);
    t.press(t.andar(3));
    t.chip(10);
    t.press(t.point(7));
    EXPECT_FALSE(t.c("double_previous_btn").armed);
    t.tap("double_buy_btn");
    t.reply("bet", betAccepted("T-1", stakes(10, {{3, 5}}), stakes(10), stakes(100, {{7, 10}}), 15));
    EXPECT_EQ(t.field("double_previous_total"), 15);
    EXPECT_TRUE(t.c("double_previous_btn").armed);
    t.tap("double_previous_btn");
    EXPECT_EQ(t.stakeOf(t.andar(3)), "5");
    EXPECT_EQ(t.stakeOf(t.point(7)), "10");
    EXPECT_EQ(t.balance(), "970");
    // Not with stakes on the board, and not below 11 s.
    t.tap("double_previous_btn");
    EXPECT_EQ(t.field("double_total_bet"), 15);
    t.tap("double_clear_btn");
    t.seconds(49);
    t.tap("double_previous_btn");
    EXPECT_EQ(t.field("double_total_bet"), 0);
}

}  // namespace
}  // namespace dc_test

namespace dc_test {
namespace {

TEST(DoubleChanceWindows, TheBarsSlideOneWindowAtATimeWhileBettingIsOpen) {
    Terminal t;
    t.launchWithLeft(20);
    auto& single = t.c("single_window");
    auto& numbers = t.c("double_window");
    auto& copy = t.c("single_window.doubleBar");
    t.tap("singleBar");
    t.advance(1100);
    EXPECT_EQ(single.x, 180);
    EXPECT_EQ(single.y, 385.75);
    EXPECT_EQ(t.c("singleBar").pose(), 2);
    EXPECT_TRUE(copy.visible);
    EXPECT_FALSE(t.c("doubleBar").visible);
    // The copy bar swaps the digit window for the number window and stays.
    t.tap("single_window.doubleBar");
    t.advance(1100);
    EXPECT_EQ(single.x, -363);
    EXPECT_EQ(numbers.x, 500);
    EXPECT_TRUE(copy.visible);
    EXPECT_EQ(t.c("doubleBar").pose(), 2);
    // A purchase closes both, and the reopened board leaves them closed.
    t.press(t.point(1));
    t.tap("double_buy_btn");
    t.advance(500);
    EXPECT_GT(numbers.x, -626);
    EXPECT_LT(numbers.x, 500);
    t.reply("bet", betAccepted("T-1", stakes(10), stakes(10), stakes(100, {{1, 1}}), 1));
    t.advance(600);
    EXPECT_EQ(numbers.x, -626);
    EXPECT_FALSE(copy.visible);
    EXPECT_EQ(t.c("doubleBar").pose(), 1);
    // Open again, then the close second slides it shut within a second.
    t.tap("doubleBar");
    t.advance(1100);
    EXPECT_EQ(numbers.x, 500);
    while (t.field("double_bettingOpen") == true) t.advance(100);
    t.advance(1000);
    EXPECT_EQ(numbers.x, -626);
    // With betting closed the bars do nothing.
    EXPECT_EQ(t.tap("singleBar"), 0);
    t.advance(1100);
    EXPECT_EQ(single.x, -363);
}

// A press on a bar touches the bars and the windows it moves, and nothing
// else of the screen: a touch of the screen itself has the view draw all
// of it again, where only the bars and the sliding windows change.
TEST(DoubleChanceWindows, ABarsPressTouchesWhatItChangesAlone) {
    Terminal t;
    t.launchWithLeft(20);
    const auto& screen = t.app.stage.screen(t.app.currentScreen());
    const std::vector<std::string> names = {"singleBar", "doubleBar", "single_window.doubleBar", "single_window",
                                            "double_window"};
    for (const char* bar : {"singleBar", "single_window.doubleBar", "singleBar", "doubleBar", "doubleBar"}) {
        const std::uint64_t root = screen.revision;
        std::vector<std::uint64_t> before;
        std::vector<bool> shown;
        for (const auto& n : names) {
            before.push_back(t.c(n).revision);
            shown.push_back(t.c(n).visible);
        }
        const double singleX = t.c("single_window").x, numbersX = t.c("double_window").x;
        t.tap(bar);
        t.advance(1100);
        EXPECT_EQ(screen.revision, root) << "the whole screen was touched at a press on " << bar;
        // A bar that changed its pose or showing, and a window that moved, was touched.
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto& c = t.c(names[i]);
            const bool moved = (names[i] == "single_window" && c.x != singleX) ||
                               (names[i] == "double_window" && c.x != numbersX);
            if (moved || c.visible != shown[i]) EXPECT_NE(c.revision, before[i]) << names[i] << " at " << bar;
        }
    }
}

// A window's slide is the stage's own animation: its frames run none of the
// terminal's logic (the view looks at the window alone, not at the whole
// screen), and the window comes through the same places at the same times.
TEST(DoubleChanceWindows, ASlideIsTheStagesOwnAnimation) {
    Terminal t;
    t.launchWithLeft(20);
    auto& single = t.c("single_window");
    t.tap("singleBar");
    std::vector<double> at;
    const auto logicBefore = core::logicRuns();
    for (int k = 0; k < 6; ++k) {
        t.advance(150);
        at.push_back(single.x);
    }
    EXPECT_EQ(core::logicRuns(), logicBefore) << "the slide's frames ran logic";
    const std::vector<double> expected = {-228.167127, -86.07, 5.431473, 93.12, 141.290073, 174.57};
    ASSERT_EQ(at.size(), expected.size());
    for (std::size_t k = 0; k < at.size(); ++k) EXPECT_NEAR(at[k], expected[k], 1e-6) << "after " << 150 * (k + 1) << " ms";
    t.advance(400);
    EXPECT_EQ(single.x, 180);
}

// The close of the board shuts both windows: one already shut stays as it
// is, with no motion whose frames would touch it (and have the view draw
// its edge again each frame for a second); one open slides shut.
TEST(DoubleChanceWindows, TheCloseOfTheBoardMovesNoWindowAlreadyShut) {
    Terminal t;
    t.launchWithLeft(20);
    auto& single = t.c("single_window");
    auto& numbers = t.c("double_window");
    auto& tweens = t.app.runtime.tweens();
    t.tap("doubleBar");
    t.advance(1100);
    ASSERT_EQ(numbers.x, 500);
    while (t.field("double_bettingOpen") == true) t.advance(100);
    EXPECT_TRUE(tweens.running(&numbers, "x"));
    EXPECT_FALSE(tweens.running(&single, "x"));
    EXPECT_EQ(single.x, -363);
    t.advance(1000);
    EXPECT_EQ(numbers.x, -626);
    EXPECT_FALSE(tweens.busy());
}

}  // namespace
}  // namespace dc_test
