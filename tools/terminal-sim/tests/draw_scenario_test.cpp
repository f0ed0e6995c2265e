// A whole 90-second draw of the 0-9 wheel game replayed second by second
// through the terminal-sim binary: time fixes, the close with its automatic
// purchase, the result fetch with failures and a "wait", the spin, the win
// and the restart.
#include <map>

#include "games/single_chance/tests/sc_replies.h"
#include "sim_driver.h"

namespace {

using namespace sim_driver;

using sc_test::startReply;
using sc_test::winReply;

TEST(Scenario, WholeDrawSecondBySecond) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.enterSingleChance(0);
    const Json rest = sim.field("fortune_lastpositionArray");
    ASSERT_TRUE(rest.is_array());
    ASSERT_EQ(rest.size(), 10u);
    EXPECT_EQ(sim.text("fortune_info_txt"), "Place your bets.");
    EXPECT_EQ(sim.text("unique_id_txt"), "Game ID: 4411");
    EXPECT_EQ(sim.get("fortune_wheel")["rotation"], rest[6]) << "the wheel rests on the last result";

    // 5 on 3 and 2 on 8.
    sim.tap("fortune_coin_5");
    sim.tap("fortune_bet3");
    sim.tap("fortune_coin_2");
    sim.tap("fortune_bet8");
    EXPECT_EQ(sim.text("fortune_total_bet_txt"), "7");
    EXPECT_EQ(sim.text("fortuneBalance_txt"), "993.00");

    Replay r(sim, "fortune_time_remaining");
    r.advance(1000);
    EXPECT_EQ(r.left(), 89);
    EXPECT_EQ(sim.text("fortune_time_txt"), "01 : 29");

    // The whole minute: the time fix, and the server one second behind.
    Exchange at60 = r.until(60);
    auto fix = requestsOf(at60, "time");
    ASSERT_EQ(fix.size(), 1u) << at60.dump();
    EXPECT_NE(fix[0]["url"].get<std::string>().find("/api/time?api_token=tok"), std::string::npos);
    EXPECT_EQ(fix[0]["fields"], (Json::array({Json::array({"game_id", "85"})})));
    sim.reply(fix[0]["id"].get<std::uint64_t>(), R"({"status":true,"seconds":31})");
    EXPECT_EQ(sim.field("fortune_time_left"), 59);
    r.advance(1000);
    EXPECT_EQ(r.left(), 58) << "the clock counts on from the server's seconds";
    EXPECT_EQ(sim.text("fortune_time_txt"), "00 : 58");

    // At 30 the server agrees.
    Exchange at30 = r.until(30);
    ASSERT_EQ(requestsOf(at30, "time").size(), 1u) << at30.dump();
    sim.answer("time", R"({"status":true,"seconds":"60"})");
    EXPECT_EQ(sim.field("fortune_time_left"), 30);

    // Last call, then the close at 10 with the automatic purchase.
    r.until(11);
    EXPECT_EQ(sim.get("time_blink")["playing"], true);
    EXPECT_TRUE(r.sentAt["bet"].empty());
    Exchange at10 = r.advance(1000);
    EXPECT_EQ(r.left(), 10);
    auto bets = requestsOf(at10, "bet");
    ASSERT_EQ(bets.size(), 1u) << at10.dump();
    EXPECT_EQ(fieldOf(bets[0], "uid"), "17");
    EXPECT_EQ(fieldOf(bets[0], "game_id"), "85");
    EXPECT_EQ(fieldOf(bets[0], "dev"), "2");
    EXPECT_EQ(fieldOf(bets[0], "bet_values"), "[0,0,0,5,0,0,0,0,2,0]");
    EXPECT_EQ(fieldOf(bets[0], "total_bet"), "7");
    EXPECT_EQ(fieldOf(bets[0], "current_balance"), "993");
    EXPECT_EQ(fieldOf(bets[0], "print_stat"), "2");
    EXPECT_EQ(sim.text("fortune_info_txt"), "No More Bets.");
    EXPECT_EQ(sim.get("fortune_time_txt")["color"], "#0FFFF0");
    EXPECT_TRUE(at10.hasEvent(Json{{"event", "sound"}, {"name", "no_more_sound"}})) << at10.dump();
    sim.reply(bets[0]["id"].get<std::uint64_t>(),
              Json{{"status", true}, {"unique_id", "T-77"}, {"play_details", {0, 0, 0, 5, 0, 0, 0, 0, 2, 0}},
                   {"draw_time", "2026-03-05 10:01:30"}, {"bet_time", "2026-03-05 10:01:20"}, {"total_bet", 7}});
    EXPECT_EQ(sim.text("fortune_info_txt"), "Your Bet has been Accepted and id is : T-77");
    EXPECT_EQ(sim.text("fortune_total_bet_txt"), "0");
    // The board stays closed: a tap on a position places nothing.
    sim.tap("fortune_bet1");
    EXPECT_EQ(sim.text("fortune_total_bet_txt"), "0");

    // The result at 5: "wait", the re-ask a second after that reply, then the result.
    Exchange at5 = r.until(5);
    auto wins = requestsOf(at5, "win");
    ASSERT_EQ(wins.size(), 1u) << at5.dump();
    EXPECT_EQ(fieldOf(wins[0], "uid"), "17");
    EXPECT_EQ(fieldOf(wins[0], "game_id"), "85");
    EXPECT_EQ(fieldOf(wins[0], "dev"), "2");
    // An I/O failure is retried at once, with no pause; so is a security failure.
    Exchange retried = sim.fail(wins[0]["id"].get<std::uint64_t>(), "io");
    auto again = requestsOf(retried, "win");
    ASSERT_EQ(again.size(), 1u) << retried.dump();
    EXPECT_EQ(sim.field("qrz_accessWinValueCount"), 4);
    retried = sim.fail(again[0]["id"].get<std::uint64_t>(), "security");
    again = requestsOf(retried, "win");
    ASSERT_EQ(again.size(), 1u) << retried.dump();
    EXPECT_EQ(sim.field("qrz_accessWinValueCount"), 3);
    EXPECT_EQ(r.left(), 5);
    sim.reply(again[0]["id"].get<std::uint64_t>(), R"({"status":"wait"})");
    EXPECT_TRUE(sim.pending().empty());
    EXPECT_TRUE(requestsOf(r.advance(999), "win").empty());
    Exchange reask = r.advance(1);
    EXPECT_EQ(r.left(), 4);
    ASSERT_EQ(requestsOf(reask, "win").size(), 1u) << reask.dump();
    sim.answer("win", winReply(4, 90, 3, 1090));
    EXPECT_EQ(sim.field("fortune_win_recieved"), true);
    EXPECT_EQ(sim.get("fortune_wheel")["rotation"], rest[6]) << "no spin before the clock ends";

    // The clock ends: the wheel spins onto the rest angle of 4, then the
    // restart goes out.
    r.until(0);
    int elapsed = 0;
    bool moved = false;
    Exchange stop;
    for (; elapsed < 8000; elapsed += 100) {
        stop = sim.advance(100);
        if (!requestsOf(stop, "start").empty()) break;
        if (sim.get("fortune_wheel")["rotation"] != rest[6]) moved = true;
    }
    elapsed += 100;
    EXPECT_TRUE(moved);
    EXPECT_GT(elapsed, 4000) << "121 frames at 30 a second";
    EXPECT_LE(elapsed, 4200);
    auto restart = requestsOf(stop, "start");
    ASSERT_EQ(restart.size(), 1u) << stop.dump();
    EXPECT_EQ(fieldOf(restart[0], "uid"), "17");
    EXPECT_EQ(fieldOf(restart[0], "game_id"), "85");
    EXPECT_EQ(restart[0]["fields"].size(), 2u);

    EXPECT_EQ(sim.get("fortune_wheel")["rotation"], rest[4]);
    EXPECT_EQ(rest[4], -105);
    EXPECT_EQ(sim.text("mid_singlewheel.win_no_mc.txt"), "4");
    EXPECT_EQ(sim.get("mid_singlewheel.bonus")["pose"], 3);
    EXPECT_EQ(sim.text("unique_id_txt"), "Game ID: 4412");
    EXPECT_EQ(sim.text("fortuneBalance_txt"), "1090.00");
    EXPECT_EQ(sim.get("youwin_base3")["visible"], true);
    EXPECT_EQ(sim.text("youwin_base3.qrzpro_timer_youwon.youwon_txt"), "30");
    EXPECT_EQ(sim.text("youwin_base3.qrzpro_timer_youwon.totwon_txt"), "90");
    EXPECT_EQ(sim.get("singlewin_popup")["visible"], true);
    EXPECT_EQ(sim.text("singlewin_popup.win_txt"), "90");
    EXPECT_EQ(sim.text("fortune_total_win_txt"), "90");
    EXPECT_EQ(sim.get("single_wincoin1")["visible"], true);

    // The restart reply opens the next draw.
    Exchange next = sim.reply(restart[0]["id"].get<std::uint64_t>(), startReply(3));
    EXPECT_EQ(sim.screen(), 3);
    EXPECT_EQ(sim.field("fortune_time_left"), 87);
    EXPECT_EQ(sim.text("fortune_info_txt"), "Game Over Press Prev Bet Button Or Make bet.");
    EXPECT_TRUE(next.hasEvent(Json{{"event", "sound"}, {"name", "place_bet_sound"}})) << next.dump();

    // Every request of the draw went out when it should, and only then.
    EXPECT_EQ(r.sentAt["time"], (std::vector<double>{60, 30}));
    EXPECT_EQ(r.sentAt["bet"], (std::vector<double>{10}));
    EXPECT_EQ(r.sentAt["win"], (std::vector<double>{5, 4}));

    // Five seconds after the stop the bonus popup closes; the banner stays.
    sim.advance(6000);
    EXPECT_EQ(sim.get("youwin_base3")["visible"], false);
    EXPECT_EQ(sim.get("singlewin_popup")["visible"], true);
    // "Prev" puts the bought ticket back.
    sim.tap("fortune_previous_btn");
    EXPECT_EQ(sim.text("fortune_total_bet_txt"), "7");
    EXPECT_EQ(sim.text("fortune_bet3.bet_txt"), "5");
}

// The automatic purchase at the close buys a board of 2 or more only.
TEST(Scenario, AutoBuyAtTheCloseNeedsABoardOfTwo) {
    struct Case {
        const char* chip;
        const char* betValues;  // nullptr: nothing is sent
    };
    for (const Case& c : {Case{"fortune_coin_1", nullptr}, Case{"fortune_coin_2", "[0,0,0,0,0,2,0,0,0,0]"}}) {
        SCOPED_TRACE(c.chip);
        Sim sim;
        ASSERT_TRUE(sim.started());
        sim.enterSingleChance(78);  // 12 s left: the board is open
        sim.tap(c.chip);
        sim.tap("fortune_bet5");
        Replay r(sim, "fortune_time_remaining");
        r.advance(1000);
        Exchange close = r.advance(1000);
        ASSERT_EQ(r.left(), 10);
        auto bets = requestsOf(close, "bet");
        EXPECT_EQ(sim.text("fortune_info_txt"), "No More Bets.");
        if (!c.betValues) {
            EXPECT_TRUE(bets.empty()) << close.dump();
            EXPECT_EQ(sim.text("fortune_total_bet_txt"), "1") << "the stake stays until the wheel stops";
            continue;
        }
        ASSERT_EQ(bets.size(), 1u) << close.dump();
        EXPECT_EQ(fieldOf(bets[0], "bet_values"), c.betValues);
        EXPECT_EQ(fieldOf(bets[0], "total_bet"), "2");
    }
}

}  // namespace
