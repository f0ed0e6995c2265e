// A whole 90-second draw driven second by second through the terminal.
#include "sc_fixture.h"

namespace sc_test {
namespace {

TEST(SingleChanceDraw, WholeDrawFromLaunchToRestart) {
    Terminal t;
    t.launch(startReply(0));
    ASSERT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
    EXPECT_EQ(t.c("fortune_info_txt").text, "Place your bets.");
    EXPECT_EQ(t.c("unique_id_txt").text, "Game ID: 4411");
    EXPECT_EQ(t.c("fortune_wheel").rotation, -177);  // rest of the last result, 6
    EXPECT_EQ(t.c("hst_2").pose(), 10);
    EXPECT_EQ(t.c("hst_1.Small_Num").text, "2");
    EXPECT_EQ(t.c("hst_1.bns").text, "3x");
    EXPECT_EQ(t.c("hst_0.Big_Num").text, "6");
    EXPECT_EQ(t.c("hst_3.Big_Num").text, "");

    // The first tick.
    t.seconds(1);
    EXPECT_EQ(t.c("fortune_time_txt").text, "01 : 29");
    EXPECT_DOUBLE_EQ(t.c("qrz_timer_masktop").x, 1022 + 200.0 / 90);

    // Stakes: 5 on 3 (chip 5), 2 on 8 (chip 2).
    t.tap("fortune_coin_5");
    t.tap("fortune_bet3");
    t.tap("fortune_coin_2");
    t.tap("fortune_bet8");
    EXPECT_EQ(t.c("fortune_total_bet_txt").text, "7");
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "993.00");

    // Whole-minute resync at 60 s: the server is a second behind.
    t.seconds(29);
    ASSERT_EQ(t.count("time"), 1);
    EXPECT_EQ(t.take("time").fields.at("game_id"), "85");
    t.reply("time", Json{{"seconds", 31}});  // server: 59 left
    EXPECT_EQ(t.field("fortune_time_left"), 59);
    t.seconds(29);  // 30 left
    ASSERT_EQ(t.count("time"), 1);
    t.reply("time", Json{{"seconds", 60}});  // agrees: 30
    EXPECT_EQ(t.field("fortune_time_remaining"), 30);

    // The close at 10: the automatic purchase, then "No More Bets.".
    t.seconds(19);  // 11 left
    EXPECT_EQ(t.count("bet"), 0);
    EXPECT_TRUE(t.c("time_blink").playing());
    t.seconds(1);  // 10 left
    ASSERT_EQ(t.count("bet"), 1);
    auto bet = t.take("bet");
    EXPECT_EQ(bet.fields.at("bet_values"), "[0,0,0,5,0,0,0,0,2,0]");
    EXPECT_EQ(bet.fields.at("total_bet"), "7");
    EXPECT_EQ(bet.fields.at("current_balance"), "993");
    EXPECT_EQ(bet.fields.at("print_stat"), "2");
    EXPECT_EQ(t.c("fortune_info_txt").text, "No More Bets.");
    EXPECT_EQ(t.c("fortune_time_txt").color, 0x0FFFF0u);
    EXPECT_EQ(t.c("fortune_bet3").hasHandler(stage::Event::Click, "qrz_addCoin_fn"), false);
    t.reply("bet", Json{{"status", true}, {"unique_id", "T-77"}, {"play_details", {0, 0, 0, 5, 0, 0, 0, 0, 2, 0}},
                        {"draw_time", "2026-03-05 10:01:30"}, {"bet_time", "2026-03-05 10:01:20"},
                        {"total_bet", 7}});
    EXPECT_EQ(t.c("fortune_info_txt").text, "Your Bet has been Accepted and id is : T-77");
    EXPECT_EQ(t.field("fortune_previous_total"), 7);
    EXPECT_EQ(t.field("qrz_bettingOpen"), false);  // fewer than 11 s: stays closed
    t.seconds(1);
    EXPECT_EQ(t.c("fortune_info_txt").text, "No More Bets.");

    // The result at 5: "wait", then four failures, then the result.
    t.seconds(4);  // 5 left
    ASSERT_EQ(t.count("win"), 1);
    t.reply("win", Json{{"status", "wait"}});
    EXPECT_EQ(t.count("win"), 0);
    t.seconds(1);
    ASSERT_EQ(t.count("win"), 1);
    for (int k = 0; k < 4; ++k) t.fail("win", k % 2 == 1);
    ASSERT_EQ(t.count("win"), 1);
    EXPECT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
    t.reply("win", winReply(4, 90, 3, 1090));
    EXPECT_EQ(t.field("fortune_win_recieved"), true);

    // The clock ends: the wheel spins 121 frames to the rest angle of 4.
    t.seconds(4);  // 0 left: the last tick and the completion
    ASSERT_TRUE(t.game().spin().spinning());
    const std::int64_t frameMs = core::frameOffsetMs(121) - core::frameOffsetMs(0);
    EXPECT_EQ(t.advanceTurning({"fortune_wheel"}, frameMs + 40), 121);
    EXPECT_FALSE(t.game().spin().spinning());
    EXPECT_EQ(t.field("qrz_spinFrames"), 121);
    EXPECT_EQ(t.c("fortune_wheel").rotation, -105);
    EXPECT_EQ(t.c("mid_singlewheel.win_no_mc.txt").text, "4");
    EXPECT_EQ(t.c("mid_singlewheel.bonus").pose(), 3);
    EXPECT_EQ(t.c("unique_id_txt").text, "Game ID: 4412");
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "1090.00");

    // The win: popup of bonus 3 with the base win and the whole win.
    EXPECT_TRUE(t.c("youwin_base3").visible);
    EXPECT_EQ(t.c("youwin_base3.qrzpro_timer_youwon.youwon_txt").text, "30");
    EXPECT_EQ(t.c("youwin_base3.qrzpro_timer_youwon.totwon_txt").text, "90");
    EXPECT_EQ(t.c("fortune_total_win_txt").text, "90");
    EXPECT_TRUE(t.c("singlewin_popup").visible);
    EXPECT_TRUE(t.c("single_wincoin1").visible);
    EXPECT_EQ(t.field("qrz_Interval"), true);

    // The restart goes out at once; its reply opens the next draw.
    ASSERT_EQ(t.count("start"), 1);
    t.seconds(2);
    t.reply("start", startReply(3));
    EXPECT_EQ(t.field("fortune_time_left"), 87);
    EXPECT_EQ(t.c("fortune_info_txt").text, "Game Over Press Prev Bet Button Or Make bet.");
    EXPECT_EQ(t.field("qrz_bettingOpen"), true);
    // Five seconds after the stop the popup closes on its own (pose 11 on).
    t.seconds(3);
    EXPECT_EQ(t.field("qrz_Interval"), false);
    EXPECT_GE(t.c("youwin_base3").pose(), 11);
    t.seconds(1);
    EXPECT_FALSE(t.c("youwin_base3").visible);
    EXPECT_TRUE(t.c("singlewin_popup").visible);  // stays until the next close
    // The repeat puts the bought ticket back.
    t.tap("fortune_previous_btn");
    EXPECT_EQ(t.field("fortune_totalBet"), 7);
    EXPECT_EQ(t.c("fortune_bet3.bet_txt").text, "5");
}

// A result that comes after the clock ended starts the wheel as it comes.
TEST(SingleChanceDraw, LateResultStartsTheWheel) {
    Terminal t;
    t.launchWithLeft(8);
    t.seconds(3);  // 5 left: the request
    ASSERT_EQ(t.count("win"), 1);
    t.seconds(5);  // ended
    EXPECT_EQ(t.field("fortune_game_rotation_wait"), true);
    EXPECT_FALSE(t.game().spin().spinning());
    t.seconds(4);
    t.reply("win", winReply(0));
    EXPECT_TRUE(t.game().spin().spinning());
    EXPECT_EQ(t.field("fortune_game_rotation_wait"), false);
    t.advance(5000);
    EXPECT_EQ(t.c("fortune_wheel").rotation, 39);
    EXPECT_FALSE(t.c("singlewin_popup").visible);  // no win, no popup
    EXPECT_EQ(t.count("start"), 1);
}

// Result fetch replies: the failure word, other refusals, unreadable replies
// and the five-attempt budget.
TEST(SingleChanceDraw, ResultReplies) {
    struct Case {
        const char* name;
        std::vector<std::string> replies;  // "io", "sec" or a reply body
        bool leaves;
        int requestsAfter;                  // win requests pending at the end
        bool asksAfterASecond = false;      // nothing is sent until a second after the reply
    };
    const std::vector<Case> cases{
        {"fail word leaves", {R"({"status":false,"msg":"fail"})"}, true, 0},
        {"other refusal asks again", {R"({"status":false,"msg":"busy"})"}, false, 1, true},
        {"refusal without msg asks again", {R"({"status":false})"}, false, 1, true},
        {"other status asks again", {R"({"status":"later"})"}, false, 1, true},
        {"status false as text asks again", {R"({"status":"false","msg":"fail"})"}, false, 1, true},
        {"not json leaves", {"<html>"}, true, 0},
        {"digit out of range leaves", {winReply(10).dump()}, true, 0},
        {"bonus out of range leaves", {winReply(3, 0, 0).dump()}, true, 0},
        {"bonus 11 leaves", {winReply(3, 0, 11).dump()}, true, 0},
        {"history the strip cannot show leaves",
         {R"({"status":true,"credit":5,"winNumber":1,"double_bonus":1,"winAmount":0,"history":[1,"x"]})"}, true, 0},
        {"five failures leave", {"io", "sec", "io", "io", "io"}, true, 0},
        {"four failures, wait, four failures stay", {"io", "io", "io", "io", "wait", "io", "io", "io", "io"}, false, 1},
    };
    for (auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        Terminal t;
        t.launchWithLeft(6);
        t.seconds(1);  // 5 left
        for (auto& r : cs.replies) {
            if (r == "io" || r == "sec") {
                t.fail("win", r == "sec");
            } else if (r == "wait") {
                t.reply("win", Json{{"status", "wait"}});
                t.seconds(1);
            } else {
                t.replyText("win", r);
            }
        }
        if (cs.asksAfterASecond) {
            EXPECT_EQ(t.count("win"), 0);
            t.advance(999);
            EXPECT_EQ(t.count("win"), 0);
            t.advance(1);
        } else if (!cs.leaves) {
            t.advance(1000);  // a re-ask comes 1 s after the reply
        }
        EXPECT_EQ(t.app.currentScreen(), cs.leaves ? shell::kLobbyScreen : shell::kSingleChanceScreen);
        EXPECT_EQ(t.count("win"), cs.requestsAfter);
    }
}

// Leaving stops everything of the visit: no tick, no frame, no re-ask.
TEST(SingleChanceDraw, LeavingDuringTheSpinStopsEverything) {
    Terminal t;
    t.launchWithLeft(6);
    t.seconds(1);
    t.reply("win", winReply(2));
    t.seconds(5);
    ASSERT_TRUE(t.game().spin().spinning());
    t.tap("fortune_exit_btn");
    EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    EXPECT_FALSE(t.game().spin().spinning());
    const double angle = t.game().spin().angle;
    t.seconds(10);
    EXPECT_EQ(t.game().spin().angle, angle);
    EXPECT_EQ(t.sent("start"), 1);  // the launch only: no restart
}

// The stop empties the board: a position that held a stake shows none and
// is drawn anew; the others look as they did, and nothing of them is drawn
// again (the view redraws a control whose revision moved).
TEST(SingleChanceDraw, TheStopRedrawsOnlyThePositionsThatHeldStakes) {
    Terminal t;
    t.launchWithLeft(14);
    t.tap("fortune_coin_5");
    t.tap("fortune_bet3");
    ASSERT_EQ(t.c("fortune_bet3.bet_txt").text, "5");
    ASSERT_GT(t.c("fortune_bet3").children().size(), 2u);
    t.seconds(9);  // 5 left: the ticket is out, the result asked for
    t.reply("win", winReply(4));
    std::vector<std::uint64_t> revisions;
    for (int d = 0; d < 10; ++d) revisions.push_back(t.c("fortune_bet" + std::to_string(d)).revision);
    const auto totalRevision = t.c("fortune_total_bet_txt").revision;
    t.seconds(5);
    ASSERT_TRUE(t.game().spin().spinning());
    t.advance(5000);
    ASSERT_FALSE(t.game().spin().spinning());
    EXPECT_EQ(t.c("fortune_bet3.bet_txt").text, "");
    EXPECT_EQ(t.c("fortune_bet3").children().size(), 2u);  // its digit and stake texts
    EXPECT_EQ(t.c("fortune_total_bet_txt").text, "0");
    EXPECT_NE(t.c("fortune_total_bet_txt").revision, totalRevision);
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(t.c("fortune_bet" + std::to_string(d)).revision != revisions[static_cast<std::size_t>(d)], d == 3)
            << d;
}

}  // namespace
}  // namespace sc_test
