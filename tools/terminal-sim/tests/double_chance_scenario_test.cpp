// A whole Double Chance draw replayed second by second through the
// terminal-sim binary: the time fixes, the close at 11 with its automatic
// purchase, the result fetch with a failure and a "wait", the two wheels'
// 121 frames to their rest angles, the lit cells, the pointer and the
// restart; then the purchase printout's lines.
#include "games/double_chance/tests/dc_replies.h"
#include "sim_driver.h"

namespace {

using namespace sim_driver;

TEST(DoubleChanceScenario, WholeDrawSecondBySecond) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.enter("Zorla_DoubleChance", dc_test::startReply(0), 5);
    EXPECT_EQ(sim.text("double_info_txt"), "Place your bets.");
    EXPECT_EQ(sim.text("double_unique_id_txt"), "Game ID: 5120");
    EXPECT_EQ(sim.get("double_wheel1")["rotation"], 1404) << "the wheels rest on the last result, 47";
    EXPECT_EQ(sim.get("double_wheel2")["rotation"], -792);
    EXPECT_EQ(sim.text("double_hst_2"), "95");

    // 5 on the andar digit 3, 10 on the number 07.
    sim.tap("double_fun_coin_5");
    sim.tap("single_window.Asingle_3");
    sim.tap("double_fun_coin_10");
    sim.tap("double_window.point_7");
    EXPECT_EQ(sim.text("double_total_bet_txt"), "15");
    EXPECT_EQ(sim.text("double_balance_txt"), "985");
    EXPECT_EQ(sim.text("singleBar.bet_txt"), "5.00");
    EXPECT_EQ(sim.text("doubleBar.bet_txt"), "10.00");

    Replay r(sim, "double_time_remaining");
    r.advance(1000);
    EXPECT_EQ(sim.text("double_time_txt"), "89");
    EXPECT_EQ(sim.get("double_time_txt")["color"], "#F3F509");

    Exchange at60 = r.until(60);
    auto fix = requestsOf(at60, "time");
    ASSERT_EQ(fix.size(), 1u) << at60.dump();
    EXPECT_EQ(fix[0]["fields"], (Json::array({Json::array({"game_id", "88"})})));
    sim.reply(fix[0]["id"].get<std::uint64_t>(), R"({"status":true,"seconds":31})");
    EXPECT_EQ(sim.field("double_time_left"), 59);
    r.until(30);
    sim.answer("time", R"({"status":true,"seconds":60})");

    // The close at 11: the board closes, the call, then the purchase.
    r.until(12);
    EXPECT_TRUE(r.sentAt["bet"].empty());
    Exchange at11 = r.advance(1000);
    auto bets = requestsOf(at11, "bet");
    ASSERT_EQ(bets.size(), 1u) << at11.dump();
    EXPECT_EQ(fieldOf(bets[0], "bet_andar"), "0,0,0,5,0,0,0,0,0,0");
    EXPECT_EQ(fieldOf(bets[0], "total_bet"), "15");
    EXPECT_EQ(fieldOf(bets[0], "game_play"), "0");
    EXPECT_TRUE(at11.hasEvent(Json{{"event", "sound"}, {"name", "no_more_sound"}})) << at11.dump();
    sim.reply(bets[0]["id"].get<std::uint64_t>(),
              dc_test::betAccepted("T-9", dc_test::stakes(10, {{3, 5}}), dc_test::stakes(10),
                                   dc_test::stakes(100, {{7, 10}}), 15));
    EXPECT_EQ(sim.text("double_info_txt"), "Bet Accepted with id : T-9");
    sim.tap("single_window.Asingle_1");
    EXPECT_EQ(sim.text("double_total_bet_txt"), "0") << "the board stays closed";
    r.advance(1000);
    EXPECT_EQ(sim.text("double_info_txt"), "No more bets.");
    EXPECT_EQ(sim.get("double_time_txt")["color"], "#FF0000");

    // The result at 5: a failure retried at once, a "wait", the result.
    Exchange at5 = r.until(5);
    auto wins = requestsOf(at5, "win");
    ASSERT_EQ(wins.size(), 1u) << at5.dump();
    EXPECT_EQ(fieldOf(wins[0], "game_id"), "88");
    Exchange retried = sim.fail(wins[0]["id"].get<std::uint64_t>(), "io");
    ASSERT_EQ(requestsOf(retried, "win").size(), 1u) << retried.dump();
    sim.answer("win", R"({"status":"wait"})");
    r.advance(1000);
    sim.answer("win", dc_test::winReply(7, 90, 3, 1075, 0, 90));

    // The clock ends: both wheels turn 121 frames, then the restart goes out.
    r.until(0);
    EXPECT_EQ(sim.get("double_time_txt")["color"], "#00FF00");
    int elapsed = 0;
    Exchange stop;
    for (; elapsed < 8000; elapsed += 100) {
        stop = sim.advance(100);
        if (!requestsOf(stop, "start").empty()) break;
    }
    elapsed += 100;
    EXPECT_GT(elapsed, 4000) << "121 frames at 30 a second";
    EXPECT_LE(elapsed, 4200);
    EXPECT_EQ(sim.field("double_spinFrames"), 121);
    EXPECT_EQ(sim.get("double_wheel1")["rotation"], 1116);
    EXPECT_EQ(sim.get("double_wheel2")["rotation"], -792);
    EXPECT_EQ(sim.text("doubleCenter.box.txt"), "07");
    EXPECT_EQ(sim.get("doubleCenter.bonus")["pose"], 3);
    EXPECT_EQ(sim.get("single_window.Asingle_7")["pose"], 3);
    EXPECT_EQ(sim.get("single_window.Bsingle_0")["pose"], 3);
    EXPECT_EQ(sim.get("double_window.point_7")["pose"], 3);
    EXPECT_EQ(sim.text("doublewin_popup.win_txt"), "90");
    EXPECT_EQ(sim.text("doubleBar.win_txt"), "90.00");
    EXPECT_EQ(sim.text("double_unique_id_txt"), "Game ID: 5122");
    EXPECT_EQ(sim.text("double_balance_txt"), "1075");
    sim.advance(600);
    EXPECT_EQ(sim.get("wheel_arrow")["visible"], true);
    EXPECT_EQ(sim.text("wheel_arrow.wheel_2_txt"), "7");

    Json nextDraw = dc_test::startReply(6);
    nextDraw["game_play"] = 5122;
    Exchange next = sim.answer("start", nextDraw);
    EXPECT_EQ(sim.field("double_time_left"), 84);
    EXPECT_EQ(sim.field("double_bettingOpen"), true);
    EXPECT_EQ(sim.text("double_info_txt"), "Place your bets.");
    EXPECT_TRUE(next.hasEvent(Json{{"event", "sound"}, {"name", "place_bet_sound"}})) << next.dump();

    EXPECT_EQ(r.sentAt["time"], (std::vector<double>{60, 30}));
    EXPECT_EQ(r.sentAt["bet"], (std::vector<double>{11}));
    EXPECT_EQ(r.sentAt["win"], (std::vector<double>{5, 4}));

    // The repeat puts the ticket back; bought with printing on, it prints its
    // three sections and asks a time fix.
    sim.tap("double_previous_btn");
    EXPECT_EQ(sim.text("double_total_bet_txt"), "15");
    sim.tap("triple_print_enable_btn");
    sim.tap("double_buy_btn");
    Exchange sold = sim.answer("bet", dc_test::betAccepted("T-10", dc_test::stakes(10, {{1, 5}}),
                                                           dc_test::stakes(10, {{3, 7}}),
                                                           dc_test::stakes(100, {{7, 3}}), 15));
    auto printed = sold.matching(Json{{"event", "print"}});
    ASSERT_EQ(printed.size(), 1u) << sold.dump();
    EXPECT_EQ(requestsOf(sold, "time").size(), 1u) << sold.dump();
    const std::string job = printed[0].dump();
    for (const char* line : {"Game ID : 5122", "Andar ", "\\t1\\t5", "Bahar ", "\\t3\\t7", "Double ", "\\t07\\t3"})
        EXPECT_NE(job.find(line), std::string::npos) << line << " in " << job;
}

}  // namespace
