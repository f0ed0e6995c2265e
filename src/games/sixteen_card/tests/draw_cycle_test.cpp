// Zevivav Izez's draws second by second and frame by frame: the entry at
// each threshold, the clock text and face, the close with its automatic
// purchase, the time fixes, the fetch, the two-phase spin onto the card and
// the draw's end and restart.
#include <cmath>

#include "zi_fixture.h"

namespace zi_test {
namespace {

TEST(SixteenCardEntry, ScreenAtTheLastCardWithItsStripAndNextDraw) {
    Terminal t;
    t.app.print_enabled = true;
    t.launch(startReply(0));
    ASSERT_EQ(t.screen(), shell::kSixteenCardScreen);
    EXPECT_EQ(t.c("ace_unique_id_txt").text, "812");
    EXPECT_EQ(t.c("aceWheel").rotation, 56.25);  // the king of spades at rest
    EXPECT_EQ(t.c("aceDrawTime").text, "01:05 PM");
    EXPECT_EQ(t.c("aceHst0").pose(), 27);
    EXPECT_EQ(t.c("aceHst1").pose(), 13);
    EXPECT_EQ(t.c("aceHst1.bonus").pose(), 2);
    EXPECT_EQ(t.c("aceHst9").pose(), 50);
    EXPECT_EQ(t.c("hst_t_0").text, "09:59:30");
    EXPECT_EQ(t.c("ace_balance_txt").text, "1000.00");
    EXPECT_EQ(t.c("ace_info_txt").text, "Place your bets.");
    EXPECT_EQ(t.c("ace_print_enable_btn").pose(), 2);
    EXPECT_FALSE(t.c("aceCenter").visible);
    EXPECT_FALSE(t.c("blink_light").visible);
    EXPECT_EQ(t.c("ace_info_page.info_gamehistory.fromDate").text, "05/03/2026");
    EXPECT_EQ(t.c("ace_info_page.info_report.toDate").text, "05/03/2026");
    EXPECT_EQ(t.field("ace_bettingOpen"), true);
    EXPECT_EQ(t.field("aceCoin_value"), 2);
    EXPECT_EQ(t.c("aceCoin_2").pose(), 2);
    EXPECT_EQ(t.c("randomPick12").number("randomValue"), 12);
    EXPECT_TRUE(t.played("place_bet_sound"));
}

TEST(SixteenCardEntry, ThresholdsDecideTheBoardAndTheFetch) {
    struct Case {
        double left;
        bool open, fetch;
    };
    for (const Case k : {Case{11, true, false}, Case{10, false, false}, Case{6, false, false}, Case{5, false, true},
                         Case{0, false, true}}) {
        Terminal t;
        t.app.print_enabled = false;
        t.launchWithLeft(k.left);
        ASSERT_EQ(t.screen(), shell::kSixteenCardScreen) << k.left;
        EXPECT_EQ(t.field("ace_bettingOpen"), k.open) << k.left;
        EXPECT_EQ(t.count("win"), k.fetch ? 1 : 0) << k.left;
        EXPECT_EQ(t.c("ace_print_enable_btn").pose(), 1);
        // The claim box and the info button come with the board alone.
        EXPECT_EQ(t.c("ace_Claim_btn").hasHandler(stage::Event::Press, "ace_winclaim_fn"), k.open) << k.left;
        EXPECT_EQ(t.c("ace_info_btn").hasHandler(stage::Event::Press, "display_ace_info_popup_fn"), k.open);
    }
}

TEST(SixteenCardEntry, CardCodesAndHistoriesOutsideTheTableAreUnreadable) {
    for (const auto& bad : {Json{{"win_position", 2}}, Json{{"history", {27, 13}}},
                            Json{{"history", {27, 13, 1, 52, 11, 40, 26, 37, 14, 15}}},
                            Json{{"bonus_history", {1, 2, 1}}}}) {
        Terminal t;
        Json start = startReply(0);
        start.update(bad);
        t.launch(start);
        EXPECT_NE(t.screen(), shell::kSixteenCardScreen) << bad;
    }
}

TEST(SixteenCardEntry, NextDrawInTwelveHours) {
    for (const auto& [at, shown] : std::vector<std::pair<std::string, std::string>>{
             {"13:05:00", "01:05 PM"}, {"12:00:00", "12:00 PM"}, {"00:30:00", "00:30 AM"}, {"23:59:59", "11:59 PM"}}) {
        Terminal t;
        Json start = startReply(0);
        start["next_draw"] = "2026-03-05 " + at;
        t.launch(start);
        EXPECT_EQ(t.c("aceDrawTime").text, shown) << at;
    }
}

// Called at each second after the close, the message is drawn once: the
// seconds that call it again leave its line as it is.
TEST(SixteenCardDraw, NoMoreBetsAtEachSecondIsDrawnOnce) {
    Terminal t;
    t.launchWithLeft(12);
    t.seconds(3);
    ASSERT_EQ(t.c("ace_info_txt").text, "No more bets.");
    const auto drawn = t.c("ace_info_txt").revision;
    t.seconds(3);
    EXPECT_EQ(t.c("ace_info_txt").text, "No more bets.");
    EXPECT_EQ(t.c("ace_info_txt").revision, drawn) << "the message was asked to be drawn again as it stood";
    EXPECT_EQ(t.c("aceTimer_txt").text, "00:06");
}

TEST(SixteenCardDraw, WholeDrawFromLaunchToRestart) {
    Terminal t;
    t.launch(startReply(0));
    t.seconds(1);
    EXPECT_EQ(t.c("aceTimer_txt").text, "01:29");
    EXPECT_EQ(t.c("aceTimer_txt").color, 0xFFFFFFu);
    EXPECT_TRUE(t.c("aceTimer_needle").visible);
    EXPECT_EQ(t.c("aceTimer_needle.face").number("from"), std::floor(1 * 100.0 / 90 * 3.6));

    // 10 on the ace of hearts, 2 on the king of clubs.
    t.press("aceCoin_10");
    t.press("hearts_Aace");
    t.press("aceCoin_2");
    t.press("clubs_Aking");
    EXPECT_EQ(t.c("ace_total_bet_txt").text, "12");
    EXPECT_EQ(t.c("ace_balance_txt").text, "988.00");
    EXPECT_EQ(t.c("hearts_Aace.value_txt").text, "10");

    // Time fixes at 60 and at 30.
    t.seconds(29);
    ASSERT_EQ(t.count("time"), 1);
    EXPECT_EQ(t.sentField("time", "game_id"), "87");
    t.reply("time", Json{{"seconds", 31}});  // the server: 59 left
    EXPECT_EQ(t.field("ace_time_left"), 59);
    t.seconds(29);
    ASSERT_EQ(t.count("time"), 1);
    t.reply("time", Json{{"seconds", 60}});
    EXPECT_EQ(t.field("ace_time_remaining"), 30);

    // The close at 10: the purchase of the board, the board closed, the
    // centre hidden; the text turns red below 10.
    t.seconds(20);
    EXPECT_EQ(t.c("aceTimer_txt").text, "00:10");
    EXPECT_EQ(t.c("aceTimer_txt").color, 0xFFFFFFu);
    ASSERT_EQ(t.count("bet"), 1);
    EXPECT_EQ(t.sentField("bet", "bet_values"), "[10,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2]");
    EXPECT_EQ(t.sentField("bet", "total_bet"), "12");
    EXPECT_EQ(t.sentField("bet", "game_id"), "87");
    EXPECT_EQ(t.field("ace_bettingOpen"), false);
    t.reply("bet", Json{{"status", true}, {"unique_id", "Z-5"}, {"bet_details", Json::array()},
                         {"draw_time", "2026-03-05 10:01:30"}, {"bet_time", "2026-03-05 10:01:20"},
                         {"total_bet", 12}});
    EXPECT_EQ(t.c("ace_info_txt").text, "Your Bet has been Accepted. Id: Z-5");
    EXPECT_EQ(t.field("ace_bettingOpen"), false);
    t.seconds(1);
    EXPECT_EQ(t.c("aceTimer_txt").text, "00:09");
    EXPECT_EQ(t.c("aceTimer_txt").color, 0xFF0000u);
    EXPECT_EQ(t.c("ace_info_txt").text, "No more bets.");

    // The fetch at 5: "wait", then four failures, then the result.
    t.seconds(4);
    ASSERT_EQ(t.count("win"), 1);
    t.reply("win", Json{{"status", "wait"}});
    t.seconds(1);
    ASSERT_EQ(t.count("win"), 1);
    for (int k = 0; k < 4; ++k) t.fail("win", k % 2 == 1);
    ASSERT_EQ(t.count("win"), 1);
    t.reply("win", winReply(1, 40, 2, 1040));

    // The clock ends: the spin, 96 frames of 15 degrees and 141 slowing ones.
    t.seconds(4);
    ASSERT_TRUE(t.game().spin().spinning());
    EXPECT_EQ(t.c("aceWheel").rotation, 15);
    EXPECT_EQ(t.c("aceDrawTime").text, "");
    t.spinTo(96);
    EXPECT_EQ(t.field("ace_spinFrames"), 96);
    EXPECT_DOUBLE_EQ(t.c("aceWheel").rotation, 15);
    t.spinTo(97);
    EXPECT_DOUBLE_EQ(t.c("aceWheel").rotation, 135.5);
    t.spinTo(98);
    EXPECT_DOUBLE_EQ(t.c("aceWheel").rotation, 150.4);
    EXPECT_GE(t.advanceTurning({"aceWheel"}, core::frameOffsetMs(140) - core::frameOffsetMs(0) + 40), 139);
    EXPECT_FALSE(t.game().spin().spinning());
    EXPECT_EQ(t.field("ace_spinFrames"), 237);
    EXPECT_EQ(t.c("aceWheel").rotation, 168.75);
    EXPECT_TRUE(t.c("aceCenter").visible);
    EXPECT_EQ(t.c("aceCenter").pose(), 1);
    EXPECT_EQ(t.c("aceCenter.bonus").pose(), 2);
    EXPECT_EQ(t.c("ace_unique_id_txt").text, "813");
    EXPECT_EQ(t.c("ace_total_win_txt").text, "40");
    EXPECT_TRUE(t.c("acewin_popup").visible);
    EXPECT_EQ(t.c("acewin_popup.win_txt").text, "40");
    EXPECT_TRUE(t.c("bonus_animation1").visible);
    EXPECT_TRUE(t.c("bonus_animation4").playing());
    EXPECT_TRUE(t.c("blink_light").visible);
    EXPECT_EQ(t.c("ace_balance_txt").text, "1040.00");
    EXPECT_EQ(t.sounds().back(), "cling_sound");

    // The restart: the next draw's board opens; a chip empties the win, the
    // popup stays until the board closes.
    ASSERT_EQ(t.count("start"), 1);
    t.reply("start", startReply(3));
    EXPECT_EQ(t.field("ace_bettingOpen"), true);
    EXPECT_EQ(t.c("ace_info_txt").text, "Place your bets.");
    t.press("diamonds_Aace");
    EXPECT_EQ(t.c("ace_total_win_txt").text, "");
    EXPECT_TRUE(t.c("acewin_popup").visible);
    t.seconds(77);  // 10 left: the close
    EXPECT_FALSE(t.c("acewin_popup").visible);
    EXPECT_FALSE(t.c("aceCenter").visible);
}

// What the close takes down after a win is touched, and nothing else of the
// screen: a touch of the screen itself has the view draw all of it again
// (a whole-screen paint at the close, with the coins and the light over the
// wheel), where only the light's and the popup's areas changed.
TEST(SixteenCardDraw, TheCloseAfterAWinTouchesWhatItTakesDownAlone) {
    Terminal t;
    t.launchWithLeft(5);
    t.reply("win", winReply(1, 40, 2, 1040));
    t.seconds(5);
    t.frames(237);
    ASSERT_TRUE(t.c("acewin_popup").visible);
    ASSERT_TRUE(t.c("aceCenter").visible);
    ASSERT_EQ(t.count("start"), 1);
    t.reply("start", startReply(3));
    const auto revisionOf = [&](const std::string& n) { return n.empty() ? t.app.stage.screen(t.screen()).revision : t.c(n).revision; };
    const std::vector<std::string> names = {"", "acewin_popup", "blink_light", "aceCenter"};
    std::vector<std::uint64_t> before;
    for (const auto& n : names) before.push_back(revisionOf(n));
    t.seconds(77);  // 10 left: the close
    ASSERT_FALSE(t.c("acewin_popup").visible);
    ASSERT_FALSE(t.c("blink_light").visible);
    ASSERT_FALSE(t.c("aceCenter").visible);
    EXPECT_EQ(revisionOf(""), before[0]) << "the whole screen was touched";
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_NE(revisionOf(names[i]), before[i]) << names[i];
}

TEST(SixteenCardDraw, SpinStopsOnEveryCardsRestAngle) {
    for (const auto& card : games::sixteen_card::table::kCardTable) {
        Terminal t;
        t.launchWithLeft(5);
        t.reply("win", winReply(card.code));
        t.seconds(5);
        t.frames(237);
        EXPECT_FALSE(t.game().spin().spinning()) << card.label;
        EXPECT_EQ(t.c("aceWheel").rotation, card.rest) << card.label;
        EXPECT_EQ(t.c("aceCenter").pose(), card.code) << card.label;
        EXPECT_EQ(t.c("ace_total_win_txt").text, "0");
        EXPECT_FALSE(t.c("acewin_popup").visible);
        EXPECT_FALSE(t.c("bonus_animation1").visible);
    }
}

TEST(SixteenCardDraw, ResultRefusalsAndFailures) {
    {  // a card outside the table is unreadable: the lobby
        Terminal t;
        t.launchWithLeft(5);
        t.reply("win", winReply(2));
        EXPECT_EQ(t.screen(), shell::kLobbyScreen);
    }
    {  // five failures in a row: the lobby
        Terminal t;
        t.launchWithLeft(5);
        for (int k = 0; k < 5; ++k) t.fail("win");
        EXPECT_EQ(t.screen(), shell::kLobbyScreen);
    }
    {  // "fail" leaves; another refusal asks again a second later
        Terminal t;
        t.launchWithLeft(5);
        t.reply("win", Json{{"status", false}, {"msg", "busy"}});
        EXPECT_EQ(t.count("win"), 0);
        t.seconds(1);
        ASSERT_EQ(t.count("win"), 1);
        t.reply("win", Json{{"status", false}, {"msg", "fail"}});
        EXPECT_EQ(t.screen(), shell::kLobbyScreen);
    }
    {  // a restart that leaves 5 s: the board stays closed and the fetch goes at once
        Terminal t;
        t.launchWithLeft(1);
        t.reply("win", winReply(26));
        t.seconds(1);
        t.frames(237);
        t.reply("start", startReply(85));
        EXPECT_EQ(t.field("ace_bettingOpen"), false);
        EXPECT_EQ(t.count("win"), 1);
    }
}

TEST(SixteenCardDraw, ClockTextKeepsTwoDigitMinutes) {
    Terminal t;
    t.launch(startReply(0, 601));
    t.seconds(1);
    EXPECT_EQ(t.c("aceTimer_txt").text, "10:00");
}

TEST(SixteenCardDraw, LeavingDuringTheSpinSendsNoRestart) {
    Terminal t;
    t.launchWithLeft(2);
    t.reply("win", winReply(38));
    t.seconds(2);
    ASSERT_TRUE(t.game().spin().spinning());
    t.press("close_ace");
    EXPECT_EQ(t.screen(), shell::kLobbyScreen);
    t.frames(237);
    EXPECT_EQ(t.count("start"), 0);
}

}  // namespace
}  // namespace zi_test
