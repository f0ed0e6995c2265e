// A whole draw second by second: the clock and its line, the close at 11
// with the automatic purchase, the time fixes, the result fetch and its
// failures, the two wheels, the lit cells, the pointer and the restart.
#include "dc_fixture.h"

namespace dc_test {
namespace {

const std::int64_t kSpinMs = core::frameOffsetMs(121) - core::frameOffsetMs(0) + 40;

TEST(DoubleChanceDraw, WholeDrawFromLaunchToRestart) {
    Terminal t;
    t.launch(startReply(0));
    EXPECT_EQ(t.info(), "Place your bets.");
    t.seconds(1);
    EXPECT_EQ(t.c("double_time_txt").text, "89");
    EXPECT_EQ(t.c("double_time_txt").color, 0xF3F509u);
    EXPECT_NEAR(t.c("timerLine").width, 254.2 / 90 * 89, 1e-9);
    EXPECT_EQ(t.c("timerLine").tint, 0xF3F509u);

    t.chip(5);
    t.press(t.andar(3));
    t.chip(10);
    t.press(t.point(7));

    // Time fixes at 60 and 30: the first adopts a second less.
    t.seconds(29);  // 60 left
    ASSERT_EQ(t.count("time"), 1);
    EXPECT_EQ(t.take("time").fields.at("game_id"), "88");
    t.reply("time", Json{{"seconds", 31}});
    EXPECT_EQ(t.field("double_time_remaining"), 59);
    EXPECT_NEAR(t.c("timerLine").width, 254.2 / 90 * 59, 1e-9);
    t.seconds(29);  // 30 left
    ASSERT_EQ(t.count("time"), 1);
    t.reply("time", Json{{"seconds", 60}});

    // The blink from 15 to 12, then the close at 11: the board closes, the
    // call, then the purchase of what stands on it.
    t.seconds(15);
    EXPECT_TRUE(t.c("time_blink").playing());
    t.seconds(3);  // 12 left
    EXPECT_EQ(t.count("bet"), 0);
    t.seconds(1);  // 11 left
    EXPECT_FALSE(t.c("time_blink").playing());
    EXPECT_EQ(t.field("double_bettingOpen"), false);
    ASSERT_EQ(t.count("bet"), 1);
    auto bet = t.take("bet");
    EXPECT_EQ(bet.fields.at("bet_andar"), "0,0,0,5,0,0,0,0,0,0");
    EXPECT_EQ(bet.fields.at("bet_bahar"), "0,0,0,0,0,0,0,0,0,0");
    std::string hundred = "0,0,0,0,0,0,0,10";
    for (int k = 8; k < 100; ++k) hundred += ",0";
    EXPECT_EQ(bet.fields.at("bet_double"), hundred);
    EXPECT_EQ(bet.fields.at("total_bet"), "15");
    EXPECT_EQ(bet.fields.at("current_balance"), "985");
    EXPECT_EQ(bet.fields.at("game_play"), "0");
    EXPECT_EQ(bet.fields.at("print_stat"), "2");
    EXPECT_EQ(bet.fields.at("game_id"), "88");
    EXPECT_EQ(t.c("double_time_txt").color, 0xF3F509u);  // red from 10 down
    t.reply("bet", betAccepted("T-9", stakes(10, {{3, 5}}), stakes(10), stakes(100, {{7, 10}}), 15));
    EXPECT_EQ(t.info(), "Bet Accepted with id : T-9");
    EXPECT_EQ(t.field("double_bettingOpen"), false);  // closed for this draw
    t.seconds(1);
    EXPECT_EQ(t.info(), "No more bets.");
    EXPECT_EQ(t.c("double_time_txt").color, 0xFF0000u);
    EXPECT_EQ(t.c("timerLine").tint, 0xFF0000u);

    // The result at 5, "wait" once, then the result; the spin at the end.
    t.seconds(4);
    ASSERT_EQ(t.count("win"), 0);
    t.seconds(1);
    ASSERT_EQ(t.count("win"), 1);
    t.reply("win", Json{{"status", "wait"}});
    t.seconds(1);
    ASSERT_EQ(t.count("win"), 1);
    t.reply("win", winReply(7, 90, 3, 1075, 0, 90));
    EXPECT_FALSE(t.game().spin().spinning());
    t.seconds(4);  // 0 left
    EXPECT_EQ(t.c("double_time_txt").color, 0x00FF00u);
    EXPECT_EQ(t.c("timerLine").width, 254.2);
    ASSERT_TRUE(t.game().spin().spinning());
    EXPECT_FALSE(t.c("wheel_arrow").visible);
    // What the stop shows is named while the wheels turn: the pointer, and
    // the popup of a draw that won.
    EXPECT_TRUE(t.c("wheel_arrow").showsSoon);
    EXPECT_TRUE(t.c("doublewin_popup").showsSoon);
    EXPECT_EQ(t.info(), "For Amusement Only No Cash Value");
    // The tick sound played on the ticks that left 9 down to 0.
    int ticks = 0;
    for (const auto& e : t.events) ticks += e.value("event", "") == "sound" && e.value("name", "") == "tripple_sound";
    EXPECT_EQ(ticks, 10);
    EXPECT_GE(t.advanceTurning({"double_wheel1", "double_wheel2"}, kSpinMs), 240);
    EXPECT_FALSE(t.game().spin().spinning());
    EXPECT_EQ(t.field("double_spinFrames"), 121);
    // 7: wheel 1 on digit 0, wheel 2 on digit 7, both 121 steps from the start.
    EXPECT_EQ(t.c("double_wheel1").rotation, 1116);
    EXPECT_EQ(t.c("double_wheel2").rotation, -792);
    EXPECT_NEAR(t.field("double_rotation_count1").get<double>(), 1116, 1e-6);
    EXPECT_NEAR(t.field("double_rotation_count2").get<double>(), -792, 1e-6);
    EXPECT_EQ(t.c("doubleCenter.box.txt").text, "07");
    EXPECT_EQ(t.c("doubleCenter.bonus").pose(), 3);
    EXPECT_EQ(t.c("wheel_arrow.wheel_1_txt").text, "0");
    EXPECT_EQ(t.c("wheel_arrow.wheel_2_txt").text, "7");
    EXPECT_EQ(t.c("double_unique_id_txt").text, "Game ID: 5122");
    EXPECT_EQ(t.andar(7).pose(), 3);
    EXPECT_EQ(t.bahar(0).pose(), 3);
    EXPECT_EQ(t.point(7).pose(), 3);
    EXPECT_EQ(t.point(70).pose(), 1);
    EXPECT_TRUE(t.c("doublewin_popup").visible);
    EXPECT_FALSE(t.c("doublewin_popup").showsSoon);
    EXPECT_EQ(t.c("doublewin_popup.win_txt").text, "90");
    EXPECT_EQ(t.c("doubleBar.win_txt").text, "90.00");
    EXPECT_EQ(t.c("singleBar.win_txt").text, "0.00");
    EXPECT_TRUE(t.c("double_wincoin1").visible);
    EXPECT_EQ(t.balance(), "1075");
    EXPECT_FALSE(t.c("wheel_arrow").visible);
    EXPECT_TRUE(t.c("wheel_arrow").showsSoon);  // (it shows half a second after the stop)
    t.advance(500);
    EXPECT_TRUE(t.c("wheel_arrow").visible);
    EXPECT_FALSE(t.c("wheel_arrow").showsSoon);

    // The restart: the next draw with 84 s left.
    ASSERT_EQ(t.count("start"), 1);
    Json next = startReply(6);
    next["win_position"] = 7;
    next["game_play"] = 5122;
    t.reply("start", next);
    EXPECT_EQ(t.field("double_time_left"), 84);
    EXPECT_NEAR(t.field("incr").get<double>(), 254.2 / 90, 1e-12);
    EXPECT_EQ(t.field("double_bettingOpen"), true);
    EXPECT_EQ(t.info(), "Place your bets.");
    EXPECT_EQ(t.c("double_unique_id_txt").text, "Game ID: 5122");
    // The win stays until betting next closes.
    EXPECT_TRUE(t.c("doublewin_popup").visible);
    // The first touch on the empty board puts the lit cells out.
    t.touch("double_bg");
    EXPECT_EQ(t.point(7).pose(), 1);
    t.seconds(73);  // 11 left
    EXPECT_FALSE(t.c("doublewin_popup").visible);
    EXPECT_EQ(t.c("doubleBar.win_txt").text, "0.00");
    EXPECT_EQ(t.info(), "Bet must be 1 or more !");
    EXPECT_EQ(t.count("bet"), 0);
    t.seconds(1);
    EXPECT_EQ(t.info(), "No more bets.");
}

TEST(DoubleChanceDraw, ResultBeforeOrAfterTheClocksEnd) {
    for (bool early : {true, false}) {
        SCOPED_TRACE(early);
        Terminal t;
        t.launchWithLeft(6);
        t.seconds(1);
        ASSERT_EQ(t.count("win"), 1);
        if (early) {
            t.seconds(2);  // 3 left
            t.reply("win", winReply(70));
            t.seconds(2);
            EXPECT_FALSE(t.game().spin().spinning());
            t.seconds(1);
        } else {
            t.seconds(5);
            EXPECT_EQ(t.field("double_game_rotation_wait"), true);
            t.reply("win", winReply(70));
        }
        ASSERT_TRUE(t.game().spin().spinning());
        EXPECT_TRUE(t.c("wheel_arrow").showsSoon);
        EXPECT_FALSE(t.c("doublewin_popup").showsSoon);  // no win: no popup comes
        t.advance(kSpinMs);
        EXPECT_EQ(t.andar(0).pose(), 3);
        EXPECT_EQ(t.bahar(7).pose(), 3);
        EXPECT_EQ(t.point(70).pose(), 3);
        EXPECT_EQ(t.c("double_wheel1").rotation, 1368);
        EXPECT_EQ(t.c("double_wheel2").rotation, -1044);
        // No win: nothing new shows.
        EXPECT_FALSE(t.c("doublewin_popup").visible);
        EXPECT_EQ(t.c("doubleCenter.bonus").pose(), 1);
        EXPECT_FALSE(t.c("double_wincoin1").visible);
        EXPECT_EQ(t.count("start"), 1);
    }
}

TEST(DoubleChanceDraw, TheResultFetchRetriesAndItsFailures) {
    {
        // Four failures and a good reply keep the game.
        Terminal t;
        t.launchWithLeft(5);
        for (int k = 0; k < 4; ++k) t.fail("win", k % 2 == 1);
        t.reply("win", winReply(3));
        EXPECT_EQ(t.app.currentScreen(), shell::kDoubleChanceScreen);
    }
    {
        // Five in a row leave it; a "wait" between gives a fresh budget.
        Terminal t;
        t.launchWithLeft(5);
        for (int k = 0; k < 4; ++k) t.fail("win");
        t.reply("win", Json{{"status", "wait"}});
        t.seconds(1);
        for (int k = 0; k < 4; ++k) t.fail("win");
        EXPECT_EQ(t.app.currentScreen(), shell::kDoubleChanceScreen);
        t.fail("win");
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    }
    {
        Terminal t;
        t.launchWithLeft(5);
        t.reply("win", Json{{"status", false}, {"msg", "fail"}});
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    }
    {
        // Any other refusal asks again a second later.
        Terminal t;
        t.launchWithLeft(5);
        t.reply("win", Json{{"status", false}, {"msg", "later"}});
        EXPECT_EQ(t.count("win"), 0);
        t.seconds(1);
        EXPECT_EQ(t.count("win"), 1);
        t.replyText("win", "<html>");
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    }
}

TEST(DoubleChanceDraw, TheTimeFixAdoptsWaitsOrLeaves) {
    struct Case {
        double serverLeft;
        double after;  // the terminal's seconds left after the reply; -1: the game is left
    };
    for (auto c : {Case{58, 58}, Case{60, 60}, Case{63, 60}, Case{70, -1}}) {
        SCOPED_TRACE(c.serverLeft);
        Terminal t;
        t.launchWithLeft(61);
        t.seconds(1);  // 60 left
        ASSERT_EQ(t.count("time"), 1);
        t.reply("time", Json{{"seconds", 90 - c.serverLeft}});
        if (c.after < 0) {
            EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
            continue;
        }
        EXPECT_EQ(t.field("double_time_remaining"), c.after);
        t.seconds(1);
        EXPECT_EQ(t.c("double_time_txt").text, core::shortestDecimal(c.after - 1));
    }
    // A 180-s draw asks at 120 and 60 as well; a 60-s draw only at 30.
    for (double length : {180.0, 60.0}) {
        Terminal t;
        t.launch(startReply(0, length));
        t.seconds(static_cast<int>(length) - 29);
        EXPECT_EQ(t.sent("time"), length > 60 ? 3 : 1) << length;
    }
}

TEST(DoubleChanceRestart, TheRestartAtItsThresholdsAndItsFailures) {
    auto toRestart = [](Terminal& t) {
        t.launchWithLeft(5);
        t.reply("win", winReply(12));
        t.seconds(5);
        t.advance(kSpinMs);
        ASSERT_EQ(t.count("start"), 1);
    };
    {
        Terminal t;
        toRestart(t);
        t.reply("start", startReply(80));  // 10 left
        EXPECT_EQ(t.field("double_bettingOpen"), false);
        EXPECT_EQ(t.count("win"), 0);
        t.seconds(5);
        EXPECT_EQ(t.count("win"), 1);
    }
    {
        Terminal t;
        toRestart(t);
        t.reply("start", startReply(86));  // 4 left
        EXPECT_EQ(t.count("win"), 1);
    }
    for (int failure = 0; failure < 3; ++failure) {
        Terminal t;
        toRestart(t);
        if (failure == 0) t.reply("start", Json{{"status", false}, {"message", "closed"}});
        if (failure == 1) t.replyText("start", "not json");
        if (failure == 2) t.fail("start");
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen) << failure;
        // Coming back launches the game afresh.
        t.launchWithLeft(40);
        EXPECT_EQ(t.field("double_bettingOpen"), true);
    }
}

TEST(DoubleChanceExit, TheExitDuringTheSpinStopsEverything) {
    Terminal t;
    t.launchWithLeft(5);
    t.reply("win", winReply(12));
    t.seconds(5);
    ASSERT_TRUE(t.game().spin().spinning());
    t.advance(300);
    const double angle = t.c("double_wheel1").rotation;
    t.tap("double_closeGame");
    EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    EXPECT_FALSE(t.game().spin().spinning());
    // Nothing of the stop comes any more: the view makes nothing ahead for it.
    const auto& screen = t.app.stage.screen(shell::kDoubleChanceScreen);
    EXPECT_FALSE(screen.at("wheel_arrow").showsSoon);
    EXPECT_FALSE(screen.at("doublewin_popup").showsSoon);
    EXPECT_EQ(t.c("Lobby_Pannel").visible, true);
    const auto before = t.requests.size();
    t.advance(120000);
    EXPECT_EQ(t.requests.size(), before) << "nothing of the game runs on";
    EXPECT_EQ(t.app.stage.screen(shell::kDoubleChanceScreen).at("double_wheel1").rotation, angle);
}

}  // namespace
}  // namespace dc_test
