// A whole 120-second draw of the 52-card game driven second by second
// through the terminal, and the result and time replies around it.
#include "c52_fixture.h"
#include "core/frames.h"

namespace c52_test {
namespace {

std::int64_t spinMs() { return core::frameOffsetMs(131) - core::frameOffsetMs(0) + 40; }

TEST(Cards52Draw, WholeDrawFromLaunchToRestart) {
    Terminal t;
    t.launch(startReply(0));
    ASSERT_EQ(t.app.currentScreen(), shell::kCards52Screen);
    EXPECT_EQ(t.field("game_time"), 120) << "the reply's game_time is not read";
    EXPECT_EQ(t.field("card52_time_left"), 120);
    EXPECT_EQ(t.c("card52_info_txt").text, "place your bets.");
    EXPECT_EQ(t.c("card52_player_txt").text, "Welcome, counter1");
    EXPECT_EQ(t.c("card52_unique_id_txt").text, "7001");
    EXPECT_EQ(t.c("card52DrawTime").text, "01:05 PM");
    // The wheels and the centre card rest on the last result, 7 of clubs.
    EXPECT_EQ(t.c("crd52_numWheel").rotation, 142);
    EXPECT_EQ(t.c("crd52_symbWheel").rotation, 86);
    EXPECT_EQ(t.c("card52_bonus").pose(), 46);
    EXPECT_TRUE(t.c("card52_bonus").visible);
    // The strip: 7C, AH with its 4x, KC; the rest hidden.
    EXPECT_EQ(t.c("card52Hst0").pose(), 46);
    EXPECT_EQ(t.c("card52Hst1").pose(), 1);
    EXPECT_TRUE(t.c("card52Hst1").visible);
    EXPECT_EQ(t.c("card52Hst1.bonus").text, "4x");
    EXPECT_EQ(t.c("card52Hst0.bonus").text, "");
    EXPECT_EQ(t.c("card52Hst2.tme").text, "09:56");
    EXPECT_FALSE(t.c("card52Hst3").visible);
    EXPECT_FALSE(t.c("card52Hst19").visible);
    EXPECT_EQ(t.c("card52Coin_2").pose(), 2);

    t.seconds(1);
    EXPECT_EQ(t.c("card52Timer_txt").text, "119");
    EXPECT_EQ(t.c("card52Timer_txt").color, 0x00FF00u);

    // 5 on the ace of hearts and 2 on each of the four sevens.
    t.tap("card52Coin_5");
    t.tap("hrt_A");
    t.tap("card52Coin_2");
    t.tap("clm_7");
    EXPECT_EQ(t.c("card52_total_bet_txt").text, "13");
    EXPECT_EQ(t.c("card52_balance_txt").text, "987.00");
    EXPECT_EQ(t.c("hrt_A.value_txt").text, "5");
    EXPECT_EQ(t.c("hrt_A").pose(), 2);

    // Time fixes at 60 s and 30 s.
    t.seconds(58);  // 61 left
    EXPECT_EQ(t.count("time"), 0);
    t.seconds(1);  // 60 left
    ASSERT_EQ(t.count("time"), 1);
    auto fix = t.take("time");
    EXPECT_EQ(fix.fields, (std::map<std::string, std::string>{{"game_id", "96"}}));
    t.reply("time", Json{{"seconds", 61}});  // the server: 59 left
    EXPECT_EQ(t.field("card52_time_left"), 59);
    t.seconds(29);  // 30 left
    ASSERT_EQ(t.count("time"), 1);
    t.reply("time", Json{{"seconds", 90}});
    EXPECT_EQ(t.field("card52_time_remaining"), 30);

    // The close at 10: the board closes, then the automatic purchase.
    t.seconds(19);  // 11 left
    EXPECT_EQ(t.sent("bet"), 0);
    EXPECT_TRUE(t.c("card52_bonus").visible);
    t.seconds(1);  // 10 left
    EXPECT_FALSE(t.c("card52_bonus").visible);
    EXPECT_EQ(t.c("card52_bonus").pose(), 1);
    EXPECT_EQ(t.c("card52Timer_txt").text, "10");
    EXPECT_EQ(t.c("card52Timer_txt").color, 0x00FF00u);
    EXPECT_FALSE(t.c("hrt_A").hasHandler(stage::Event::Press, "card52Betting"));
    ASSERT_EQ(t.count("bet"), 1);
    auto bet = t.take("bet");
    std::string vector = "[5";
    for (int code = 1; code < 52; ++code) vector += code % 13 == 6 ? ",2" : ",0";
    EXPECT_EQ(bet.fields.at("bet_values"), vector + "]");
    EXPECT_EQ(bet.fields.at("total_bet"), "13");
    EXPECT_EQ(bet.fields.at("current_balance"), "987");
    EXPECT_EQ(bet.fields.at("print_stat"), "2");
    EXPECT_EQ(bet.fields.at("game_id"), "96");
    t.reply("bet", Json{{"status", true}, {"unique_id", "Z-9"}, {"bet_details", Json::array()},
                        {"draw_time", "2026-03-05 13:05:00"}, {"bet_time", "2026-03-05 13:04:51"},
                        {"total_bet", 13}});
    EXPECT_EQ(t.c("card52_info_txt").text, "Your Bet has been Accepted. Id: Z-9");
    EXPECT_EQ(t.field("card52_previous_total"), 13);
    EXPECT_EQ(t.field("card52_bettingOpen"), false);
    t.seconds(1);  // 9 left
    EXPECT_EQ(t.c("card52_info_txt").text, "No more bets.");
    EXPECT_EQ(t.c("card52Timer_txt").text, "09");
    EXPECT_EQ(t.c("card52Timer_txt").color, 0xFF0000u);

    // The result at 5: three "wait", four failures, then the result.
    t.seconds(4);
    ASSERT_EQ(t.count("win"), 1);
    for (int k = 0; k < 3; ++k) {
        t.reply("win", Json{{"status", "wait"}});
        t.advance(1000);
        ASSERT_EQ(t.count("win"), 1);
    }
    t.seconds(3);  // the clock ends: the draw waits
    EXPECT_EQ(t.field("card52_rotation_wait"), true);
    for (int k = 0; k < 4; ++k) t.fail("win", k % 2 == 1);
    ASSERT_EQ(t.app.currentScreen(), shell::kCards52Screen);
    t.reply("win", winReply(45, 40, 2, 1030));
    EXPECT_EQ(t.field("card52_rotation_wait"), false);
    ASSERT_TRUE(t.game().spin().spinning());
    EXPECT_FALSE(t.c("card52_bonus").visible);
    EXPECT_EQ(t.c("card52DrawTime").text, "");
    // What the stop shows is named while the wheels turn: the light, and
    // the popup of a draw that won.
    EXPECT_TRUE(t.c("blink_light").showsSoon);
    EXPECT_TRUE(t.c("card52_popup").showsSoon);

    // 130 frames of 10 degrees each way, then the end on the 131st.
    t.advance(core::frameOffsetMs(65) - core::frameOffsetMs(0));
    EXPECT_TRUE(t.game().spin().spinning());
    EXPECT_EQ(t.count("start"), 0);
    EXPECT_GE(t.advanceTurning({"crd52_numWheel", "crd52_symbWheel"}, spinMs()), 130);
    EXPECT_FALSE(t.game().spin().spinning());
    EXPECT_EQ(t.game().spin().frames, 131);
    EXPECT_EQ(t.c("crd52_numWheel").rotation, 142);
    EXPECT_EQ(t.c("crd52_symbWheel").rotation, 86);
    EXPECT_EQ(t.c("card52_bonus").pose(), 46);
    EXPECT_EQ(t.c("card52_bonus.bonus").pose(), 2);
    EXPECT_TRUE(t.c("blink_light").visible);
    EXPECT_FALSE(t.c("blink_light").showsSoon);
    EXPECT_FALSE(t.c("card52_popup").showsSoon);
    EXPECT_EQ(t.c("card52_unique_id_txt").text, "7003");
    EXPECT_EQ(t.c("card52_total_win_txt").text, "40");
    EXPECT_TRUE(t.c("card52_popup").visible);
    EXPECT_EQ(t.c("card52_popup.win_txt").text, "40");
    EXPECT_TRUE(t.c("card52_bnsAnimation1").visible);
    EXPECT_TRUE(t.c("card52_bnsAnimation4").playing());
    EXPECT_EQ(t.c("card52_balance_txt").text, "1030.00");

    // The restart: its reply opens the next draw and the showers come down.
    ASSERT_EQ(t.count("start"), 1);
    auto start = t.take("start");
    EXPECT_EQ(start.fields, (std::map<std::string, std::string>{{"uid", "17"}, {"game_id", "96"}}));
    t.reply("start", startReply(2));
    EXPECT_EQ(t.field("card52_time_left"), 118);
    EXPECT_EQ(t.c("card52_info_txt").text, "place your bets.");
    EXPECT_EQ(t.field("card52_bettingOpen"), true);
    EXPECT_FALSE(t.c("card52_bnsAnimation1").visible);
    EXPECT_EQ(t.c("card52_unique_id_txt").text, "7003") << "the restart keeps the number shown";
    EXPECT_EQ(t.field("card52_game_count"), 7001);
    // The repeat puts the bought ticket back.
    t.tap("card52_Repeat");
    EXPECT_EQ(t.field("card52Total_bet"), 13);
    EXPECT_EQ(t.c("clb_7.value_txt").text, "2");
}

// With printing on nothing is bought: the stakes stay until the wheels
// stop, and the balance is then the result's.
TEST(Cards52Draw, PrintingOnBuysNothingAtTheClose) {
    Terminal t;
    t.launchWithLeft(15);
    t.tap("card52_print_enable_btn");
    EXPECT_EQ(t.field("print_enabled"), true);
    t.tap("spd_K");
    t.seconds(5);  // 10 left
    EXPECT_EQ(t.sent("bet"), 0);
    EXPECT_EQ(t.field("card52Total_bet"), 2);
    t.seconds(5);
    t.reply("win", winReply(3, 0, 1, 1000));
    t.seconds(5);
    t.advance(spinMs());
    EXPECT_EQ(t.field("card52Total_bet"), 0);
    EXPECT_EQ(t.c("card52_balance_txt").text, "1000.00");
    EXPECT_EQ(t.c("card52_total_win_txt").text, "0");
    EXPECT_FALSE(t.c("card52_popup").visible);
    EXPECT_FALSE(t.c("card52_bnsAnimation1").visible);
}

// One point on the board at the close: the minimum's text, nothing sent.
TEST(Cards52Draw, OnePointAtTheCloseSendsNothing) {
    Terminal t;
    t.launchWithLeft(12);
    t.tap("card52Coin_1");
    t.tap("dce_Q");
    t.seconds(2);
    EXPECT_EQ(t.sent("bet"), 0);
    EXPECT_EQ(t.c("card52_info_txt").text, "Bet must be 2 or more !");
}

// Entry and restart with few seconds left.
TEST(Cards52Draw, EntryAndRestartNearTheEnd) {
    {
        Terminal t;
        t.launchWithLeft(11);  // open, the first tick closes
        EXPECT_EQ(t.field("card52_bettingOpen"), true);
        t.seconds(1);
        EXPECT_EQ(t.field("card52_bettingOpen"), false);
    }
    {
        Terminal t;
        t.launchWithLeft(4);  // closed, the result asked at once
        EXPECT_EQ(t.field("card52_bettingOpen"), false);
        EXPECT_EQ(t.count("win"), 1);
        EXPECT_EQ(t.c("card52_info_txt").text, "");
    }
    {
        Terminal t;
        t.launch(startReply(125));  // no ticks: the clock ends at once
        EXPECT_EQ(t.count("win"), 1);
        t.reply("win", winReply(0));
        EXPECT_TRUE(t.game().spin().spinning());
    }
}

// Result replies: the failure word, other refusals, unreadable ones.
TEST(Cards52Draw, ResultReplies) {
    auto with = [](Json reply, const char* key, Json value) {
        reply[key] = std::move(value);
        return reply.dump();
    };
    struct Case {
        const char* name;
        std::string reply;
        bool leaves;
    };
    Json longList = Json::array();
    for (int k = 0; k < 21; ++k) longList.push_back(k);
    const std::vector<Case> cases{
        {"fail word leaves", R"({"status":false,"msg":"fail"})", true},
        {"other refusal asks again", R"({"status":false,"msg":"busy"})", false},
        {"card code -1 leaves", winReply(-1).dump(), true},
        {"card code 52 leaves", winReply(52).dump(), true},
        {"bonus 0 leaves", winReply(3, 0, 0).dump(), true},
        {"history of 21 leaves", with(winReply(3), "history", longList), true},
        {"history entry not a card leaves", with(winReply(3), "history", Json{1, "x"}), true},
        {"an empty history entry is read", with(winReply(3), "history", Json{1, ""}), false},
        {"not json leaves", "<html>", true},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        Terminal t;
        t.launchWithLeft(6);
        t.seconds(1);
        t.replyText("win", cs.reply);
        t.advance(1000);
        EXPECT_EQ(t.app.currentScreen(), cs.leaves ? shell::kLobbyScreen : shell::kCards52Screen);
    }
}

// The time fix: adopt the server when it is behind, leave when it is 10 s
// or more ahead, and nothing once the clock has ended.
TEST(Cards52Draw, TimeFixes) {
    struct Case {
        int secondsGone;  // the server's
        double leftAfter;
        bool leaves;
    };
    // The terminal shows 30 s left.
    for (const auto& cs : std::vector<Case>{{95, 25, false}, {81, 30, false}, {80, 30, true}}) {
        SCOPED_TRACE(cs.secondsGone);
        Terminal t;
        t.launchWithLeft(31);
        t.seconds(1);
        t.reply("time", Json{{"seconds", cs.secondsGone}});
        EXPECT_EQ(t.app.currentScreen(), cs.leaves ? shell::kLobbyScreen : shell::kCards52Screen);
        if (!cs.leaves) {
            EXPECT_EQ(t.field("card52_time_remaining"), cs.leftAfter);
        }
    }
    // A fix that skips the 10-s and 5-s marks runs them at once, in order.
    Terminal t;
    t.launchWithLeft(31);
    t.tap("spd_2");
    t.seconds(1);
    t.reply("time", Json{{"seconds", 116}});  // 4 left
    EXPECT_EQ(t.sent("bet"), 1);
    EXPECT_EQ(t.count("win"), 1);
    EXPECT_EQ(t.field("card52_bettingOpen"), false);
}

// Leaving during the spin stops the wheels where they are; no restart.
TEST(Cards52Draw, LeavingDuringTheSpin) {
    Terminal t;
    t.launchWithLeft(6);
    t.seconds(1);
    t.reply("win", winReply(10));
    t.seconds(5);
    t.advance(core::frameOffsetMs(20) - core::frameOffsetMs(0));
    ASSERT_TRUE(t.game().spin().spinning());
    EXPECT_TRUE(t.c("blink_light").showsSoon);
    EXPECT_FALSE(t.c("card52_popup").showsSoon) << "a draw that won nothing";
    const double angle = t.c("crd52_numWheel").rotation;
    t.tap("close_card52");
    EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    EXPECT_FALSE(t.game().spin().spinning());
    EXPECT_FALSE(t.game().root().at("blink_light").showsSoon) << "its stop no longer comes";
    t.advance(10000);
    EXPECT_EQ(t.game().root().at("crd52_numWheel").rotation, angle);
    EXPECT_EQ(t.sent("start"), 1) << "the launch's only";
}

}  // namespace
}  // namespace c52_test
