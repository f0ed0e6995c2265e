// A whole draw of the sixteen-card game replayed second by second through
// the terminal-sim binary: the entry, the time fixes, the close with its
// automatic purchase and its printout, the fetch with a "wait", the spin's
// 237 frames onto the card's rest angle, the draw's end and the restart.
#include "games/sixteen_card/tests/zi_replies.h"
#include "sim_driver.h"

namespace {

using namespace sim_driver;

TEST(SixteenCardScenario, WholeDrawSecondBySecond) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.login("counter1", "secret", 17, 1000);
    sim.tap("Lobby_Pannel.Zorla_sixteenCard");
    Exchange in = sim.answer("start", zi_test::startReply(0));
    ASSERT_TRUE(in.hasEvent(Json{{"event", "screen"}, {"screen", 7}})) << in.dump();
    EXPECT_EQ(sim.text("ace_unique_id_txt"), "812");
    EXPECT_EQ(sim.get("aceWheel")["rotation"], 56.25);
    EXPECT_EQ(sim.text("aceDrawTime"), "01:05 PM");
    EXPECT_EQ(sim.get("aceHst0")["pose"], 27);
    sim.tap("ace_print_enable_btn");
    sim.tap("aceCoin_10");
    sim.tap("hearts_Aace");
    sim.tap("aceCoin_2");
    sim.tap("row_kings");  // a chip on each king: spades, hearts, diamonds, clubs
    EXPECT_EQ(sim.text("ace_total_bet_txt"), "18");

    // Second by second, noting the seconds left when each request went out.
    Replay r(sim, "ace_time_remaining");
    r.advance(1000);
    EXPECT_EQ(sim.text("aceTimer_txt"), "01:29");
    r.until(60);
    EXPECT_EQ(sim.text("aceTimer_txt"), "01:00");
    sim.answer("time", R"({"status":true,"seconds":30})");
    r.until(30);
    sim.answer("time", R"({"status":true,"seconds":60})");
    Exchange ex = r.until(10);
    auto bets = requestsOf(ex, "bet");
    ASSERT_EQ(bets.size(), 1u) << ex.dump();
    EXPECT_EQ(fieldOf(bets[0], "bet_values"), "[10,0,0,2,0,0,0,2,0,0,0,2,0,0,0,2]");
    EXPECT_TRUE(ex.hasEvent(Json{{"event", "sound"}, {"name", "no_more_sound"}})) << ex.dump();
    Exchange sold = sim.reply(bets[0]["id"].get<std::uint64_t>(),
                              Json{{"status", true}, {"unique_id", "Z-77"},
                                   {"bet_details", {10, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2}},
                                   {"draw_time", "2026-03-05 10:01:30"}, {"bet_time", "2026-03-05 10:01:20"},
                                   {"total_bet", 18}});
    EXPECT_EQ(sim.text("ace_info_txt"), "Your Bet has been Accepted. Id: Z-77");
    bool printed = false;
    for (const auto& e : sold.events)
        if (e.value("event", "") == "print") {
            printed = true;
            ASSERT_EQ(e["lines"].size(), 12u) << e.dump();
            EXPECT_EQ(e["lines"][4]["text"], " Game Name : ace 16 ");
            EXPECT_EQ(e["lines"][9]["text"], "\tAH\t10\tKH\t2");
            EXPECT_EQ(e["lines"][11]["text"], "\tKC\t2");
        }
    EXPECT_TRUE(printed) << sold.dump();
    EXPECT_EQ(requestsOf(sold, "time").size(), 1u) << "the time fix after the print job started";
    sim.answer("time", R"({"status":true,"seconds":80})");
    r.advance(1000);
    EXPECT_EQ(sim.text("ace_info_txt"), "No more bets.");
    EXPECT_EQ(sim.get("aceTimer_txt")["color"], "#FF0000");
    r.until(5);
    sim.answer("win", R"({"status":"wait"})");
    r.advance(1000);
    sim.answer("win", zi_test::winReply(50, 36, 2, 1018));
    r.until(0);

    // The spin: 237 frames at 30 a second, then the restart.
    const Waited spin = untilRequest(sim, "start", 12000);
    EXPECT_GT(spin.ms, 7800) << "237 frames";
    EXPECT_LE(spin.ms, 8100);
    EXPECT_EQ(sim.field("ace_spinFrames"), 237);
    EXPECT_EQ(sim.get("aceWheel")["rotation"], 11.25);  // the jack of clubs
    EXPECT_EQ(sim.get("aceCenter")["pose"], 50);
    EXPECT_EQ(sim.get("aceCenter.bonus")["pose"], 2);
    EXPECT_EQ(sim.text("acewin_popup.win_txt"), "36");
    EXPECT_EQ(sim.text("ace_unique_id_txt"), "813");
    EXPECT_EQ(sim.text("ace_balance_txt"), "1018.00");
    sim.answer("start", zi_test::startReply(2));
    EXPECT_EQ(sim.text("ace_info_txt"), "Place your bets.");
    EXPECT_EQ(sim.field("ace_time_left"), 88);

    EXPECT_EQ(r.sentAt["time"], (std::vector<double>{60, 30}));
    EXPECT_EQ(r.sentAt["bet"], (std::vector<double>{10}));
    EXPECT_EQ(r.sentAt["win"], (std::vector<double>{5, 4}));
}

}  // namespace
