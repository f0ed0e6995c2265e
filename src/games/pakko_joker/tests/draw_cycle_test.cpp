// A whole Pakko Joker draw driven second by second: entry, the clock face,
// the time fixes, the close with its automatic purchase, the result fetch,
// the wheel's 121 frames onto the drawn card, the win and the restart.
#include "pj_fixture.h"

namespace pj_test {
namespace {

TEST(PakkoJokerDraw, WholeDrawFromLaunchToRestart) {
    Terminal t;
    t.launch(startReply(0));
    ASSERT_EQ(t.app.currentScreen(), shell::kPakkoJokerScreen);
    EXPECT_EQ(t.c("joker_info_txt").text, "Place your bets.");
    EXPECT_EQ(t.c("joker_unique_id_txt").text, "Game ID: 812");
    EXPECT_EQ(t.c("jokerDrawTime").text, "18:07");
    EXPECT_EQ(t.c("jokerWheel").rotation, 0);  // the jack of clubs at rest
    EXPECT_EQ(t.c("BHst").pose(), 7);          // the jack of diamonds
    EXPECT_EQ(t.c("SHst1").pose(), 2);         // the queen of hearts
    EXPECT_EQ(t.c("SHst1.bonus").pose(), 3);
    EXPECT_EQ(t.c("BHst_t").text, "10:00");
    EXPECT_EQ(t.c("hst_t_9").text, "09:46");
    EXPECT_EQ(t.c("joker_total_win_txt").text, "");
    EXPECT_FALSE(t.c("joker_wheel_pointer").visible);
    EXPECT_EQ(t.c("joker_print_enable_btn").pose(), 1);
    EXPECT_EQ(t.c("jokerCoin_2").pose(), 2);

    // The first tick: the seconds and a nearly full face.
    t.seconds(1);
    EXPECT_EQ(t.c("jokerTimer_txt").text, "89");
    EXPECT_TRUE(t.c("jokerTimer_needle").visible);
    EXPECT_EQ(t.c("jokerTimer_needle.face").lines.size(), 361u - 4u);  // L = floor(100/90 x 3.6) = 4

    // Stakes: 10 on the jack of hearts, 2 on the king of clubs.
    t.tap("jokerCoin_10");
    t.tap("hearts_jack");
    t.tap("jokerCoin_2");
    t.tap("clubs_king");
    EXPECT_EQ(t.c("joker_total_bet_txt").text, "12");
    EXPECT_EQ(t.c("joker_balance_txt").text, "988.00");
    EXPECT_EQ(t.c("hearts_jack.value_txt").text, "10");

    // Time fixes at 60 and 30.
    t.seconds(29);  // 60 left
    ASSERT_EQ(t.count("time"), 1);
    EXPECT_EQ(t.take("time").fields.at("game_id"), "86");
    t.reply("time", Json{{"status", true}, {"seconds", 30}});
    t.seconds(30);  // 30 left
    ASSERT_EQ(t.count("time"), 1);
    t.reply("time", Json{{"status", true}, {"seconds", 62}});  // the server: 28 left
    EXPECT_EQ(t.field("joker_time_remaining"), 28);

    // The close at 10: the automatic purchase, the board closed, the call.
    t.seconds(17);  // 11 left
    EXPECT_EQ(t.count("bet"), 0);
    EXPECT_NE(t.c("joker_info_txt").text, "No more bets.");
    t.seconds(1);  // 10 left
    ASSERT_EQ(t.count("bet"), 1);
    auto bet = t.take("bet");
    EXPECT_EQ(bet.fields.at("bet_values"), "[0,0,0,0,0,0,0,10,0,0,0,0,0,0,0,0,0,0,2]");
    EXPECT_EQ(bet.fields.at("total_bet"), "12");
    EXPECT_EQ(bet.fields.at("current_balance"), "988");
    EXPECT_EQ(bet.fields.at("game_id"), "86");
    EXPECT_EQ(t.c("joker_total_win_txt").text, "0");
    EXPECT_FALSE(t.c("hearts_jack").hasHandler(stage::Event::Press, "jokerBetting"));
    t.reply("bet", Json{{"status", true}, {"unique_id", "T-9"}, {"bet_details", Json::array()}});
    EXPECT_EQ(t.c("joker_info_txt").text, "Your Bet has been Accepted and id is : T-9");
    EXPECT_EQ(t.field("joker_previous_total"), 12);
    EXPECT_EQ(t.field("joker_bettingOpen"), false);
    t.seconds(1);  // 9 left: the accepted text gives way
    EXPECT_EQ(t.c("joker_info_txt").text, "No more bets.");

    // The result at 5: "wait" asks again a second later.
    t.seconds(4);
    ASSERT_EQ(t.count("win"), 1);
    t.reply("win", Json{{"status", "wait"}});
    t.seconds(1);
    ASSERT_EQ(t.count("win"), 1);
    t.reply("win", winReply(41, 40, 3, 1040));

    // The clock ends: 121 frames from 351, ending at 0 on the jack of clubs.
    t.seconds(4);
    ASSERT_TRUE(t.game().spin().spinning());
    // What the stop shows is named while the wheel turns: the pointer, and
    // the popup of a draw that won.
    EXPECT_TRUE(t.c("joker_wheel_pointer").showsSoon);
    EXPECT_TRUE(t.c("jokerwin_popup").showsSoon);
    EXPECT_EQ(t.c("jokerTimer_needle.face").lines.size(), 0u);  // reset at the end
    EXPECT_EQ(t.c("jokerDrawTime").text, "");
    t.advance(core::frameOffsetMs(2) - core::frameOffsetMs(0) + 1);
    EXPECT_DOUBLE_EQ(t.c("jokerWheel").rotation, 351 + 15 + 14.9);
    EXPECT_GE(t.advanceTurning({"jokerWheel"}, core::frameOffsetMs(121) - core::frameOffsetMs(0) + 40), 119);
    EXPECT_FALSE(t.game().spin().spinning());
    EXPECT_EQ(t.field("joker_spinFrames"), 121);
    EXPECT_EQ(t.c("jokerWheel").rotation, 0);
    EXPECT_TRUE(t.c("joker_inner_result").visible);
    EXPECT_EQ(t.c("joker_inner_result").pose(), 10);
    EXPECT_EQ(t.c("joker_inner_result.bonus").pose(), 3);
    EXPECT_EQ(t.c("joker_unique_id_txt").text, "Game ID: 813");
    EXPECT_TRUE(t.c("joker_wheel_pointer").visible);
    EXPECT_TRUE(t.c("jokerwin_popup").visible);
    EXPECT_FALSE(t.c("joker_wheel_pointer").showsSoon);
    EXPECT_FALSE(t.c("jokerwin_popup").showsSoon);
    EXPECT_EQ(t.c("jokerwin_popup.win_txt").text, "40");
    EXPECT_EQ(t.c("joker_total_win_txt").text, "40");
    EXPECT_TRUE(t.c("joker_wincoin1").visible);
    EXPECT_EQ(t.c("joker_balance_txt").text, "1040.00");

    // The restart opens the next draw; the repeat brings the ticket back.
    ASSERT_EQ(t.count("start"), 1);
    t.reply("start", startReply(2));
    EXPECT_EQ(t.field("joker_time_left"), 88);
    EXPECT_EQ(t.c("joker_info_txt").text, "Place your bets.");
    EXPECT_EQ(t.c("joker_unique_id_txt").text, "Game ID: 813");
    EXPECT_EQ(t.field("joker_bettingOpen"), true);
    t.tap("jokerRepeat");
    EXPECT_EQ(t.field("jokerTotal_bet"), 12);
    EXPECT_EQ(t.c("clubs_king.value_txt").text, "2");
}

// Each spin ends on its card's rest angle after 121 frames; a result that
// comes after the clock's end starts the spin as it comes.
TEST(PakkoJokerDraw, EveryCardRestsOnItsAngle) {
    const int codes[] = {11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 42, 43};
    const double rest[] = {90, -148, -30, 181, -60, 61, -89, 31, 151, 0, 121, -119};
    for (int k = 0; k < 12; ++k) {
        Terminal t;
        t.launchWithLeft(6);
        t.seconds(1);
        ASSERT_EQ(t.count("win"), 1);
        t.seconds(5);
        EXPECT_EQ(t.field("joker_rotation_wait"), true);
        t.reply("win", winReply(codes[k]));
        ASSERT_TRUE(t.game().spin().spinning());
        t.spinOut();
        EXPECT_EQ(t.c("jokerWheel").rotation, rest[k]) << codes[k];
        EXPECT_EQ(t.c("joker_inner_result").pose(), k + 1);
        EXPECT_FALSE(t.c("jokerwin_popup").visible);  // no win
        EXPECT_FALSE(t.c("joker_wincoin1").visible);
        EXPECT_EQ(t.count("start"), 1);
    }
}

// Entry at each threshold, and a restart that leaves 4 s.
TEST(PakkoJokerDraw, EntryOpensClosesOrFetchesByTheSecondsLeft) {
    struct Case {
        double left;
        bool open;
        int fetches;
        const char* winText;
    };
    for (const Case c : {Case{11, true, 0, ""}, Case{10, false, 0, "0"}, Case{6, false, 0, "0"},
                         Case{5, false, 1, "0"}}) {
        Terminal t;
        t.launchWithLeft(c.left);
        EXPECT_EQ(t.field("joker_bettingOpen"), c.open) << c.left;
        EXPECT_EQ(t.count("win"), c.fetches) << c.left;
        EXPECT_EQ(t.c("joker_total_win_txt").text, c.winText) << c.left;
        EXPECT_EQ(t.c("jokerClaim_btn").hasHandler(stage::Event::Press, "joker_winclaim_fn"), c.open) << c.left;
        EXPECT_EQ(t.c("joker_info_txt").text, c.open ? "Place your bets." : "") << c.left;
    }
    Terminal t;
    t.launchWithLeft(5);
    t.reply("win", winReply(22));
    t.seconds(5);
    t.spinOut();
    t.reply("start", startReply(86));
    EXPECT_EQ(t.field("joker_bettingOpen"), false);
    EXPECT_EQ(t.count("win"), 1);
}

// The result fetch's failures: five in a row close the game, "fail" closes
// it, a code outside the twelve is unreadable; a time fix 10 s behind the
// server leaves; the restart's refusal leaves.
TEST(PakkoJokerDraw, FailuresCloseTheGame) {
    {
        Terminal t;
        t.launchWithLeft(5);
        for (int k = 0; k < 4; ++k) t.fail("win", k % 2);
        EXPECT_EQ(t.app.currentScreen(), shell::kPakkoJokerScreen);
        t.fail("win");
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    }
    for (const Json& bad : {Json{{"status", false}, {"msg", "fail"}}, winReply(14), winReply(41, 0, 11)}) {
        Terminal t;
        t.launchWithLeft(5);
        t.reply("win", bad);
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen) << bad.dump();
    }
    {
        Terminal t;
        t.launchWithLeft(31);
        t.seconds(1);
        t.reply("time", Json{{"status", true}, {"seconds", 55}});  // 35: within 10 s, nothing
        EXPECT_EQ(t.field("joker_time_remaining"), 30);
        t.seconds(20);  // 10 s, 20 s ... a fix at 30 only: none pending
        EXPECT_EQ(t.count("time"), 0);
    }
    {
        Terminal t;
        t.launchWithLeft(31);
        t.seconds(1);
        t.reply("time", Json{{"status", true}, {"seconds", 50}});  // 40 left: 10 above
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    }
    {
        Terminal t;
        t.launchWithLeft(1);
        t.reply("win", winReply(11));
        t.seconds(1);
        t.spinOut();
        t.reply("start", Json{{"status", false}, {"msg", "closed"}});
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    }
    {
        // A start reply whose history is not ten cards is unreadable.
        Terminal t;
        auto r = startReply(0);
        r["history"] = {31, 12};
        t.launch(r);
        EXPECT_NE(t.app.currentScreen(), shell::kPakkoJokerScreen);
    }
}

// Leaving during the spin stops the wheel where it is and sends no restart.
TEST(PakkoJokerDraw, LeavingDuringTheSpinSendsNoRestart) {
    Terminal t;
    t.launchWithLeft(1);
    t.reply("win", winReply(33, 0, 2));
    t.seconds(1);
    t.advance(200);
    ASSERT_TRUE(t.game().spin().spinning());
    EXPECT_TRUE(t.c("joker_wheel_pointer").showsSoon);
    EXPECT_FALSE(t.c("jokerwin_popup").showsSoon) << "a draw that won nothing";
    const double at = t.c("jokerWheel").rotation;
    t.tap("joker_closeGame1");
    EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    EXPECT_FALSE(t.app.stage.screen(shell::kPakkoJokerScreen).at("joker_wheel_pointer").showsSoon)
        << "its stop no longer comes";
    t.advance(5000);
    EXPECT_EQ(t.sent("start"), 1);  // the launch's only
    EXPECT_EQ(t.app.stage.screen(shell::kPakkoJokerScreen).at("jokerWheel").rotation, at);
}

}  // namespace
}  // namespace pj_test
