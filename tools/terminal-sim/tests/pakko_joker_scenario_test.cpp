// A whole Pakko Joker draw replayed second by second through the
// terminal-sim binary: the seconds and the clock face, the time fixes, the
// close with its automatic purchase and printed ticket, the result fetch
// with a "wait", the 121-frame spin onto the drawn card, the win and the
// restart.
#include <map>

#include "games/pakko_joker/tests/pj_replies.h"
#include "sim_driver.h"

namespace {

using namespace sim_driver;

TEST(PakkoJokerScenario, WholeDrawSecondBySecond) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.login("counter1", "secret", 17, 1000);
    sim.tap("Lobby_Pannel.Zorla_Pakkojoker");
    Exchange in = sim.answer("start", pj_test::startReply(0));
    ASSERT_TRUE(in.hasEvent(Json{{"event", "screen"}, {"screen", 6}})) << in.dump();
    EXPECT_EQ(sim.text("joker_info_txt"), "Place your bets.");
    EXPECT_EQ(sim.text("jokerDrawTime"), "18:07");
    EXPECT_EQ(sim.get("jokerWheel")["rotation"], 0);
    EXPECT_EQ(sim.get("BHst")["pose"], 7);

    sim.tap("joker_print_enable_btn");
    sim.tap("jokerCoin_10");
    sim.tap("hearts_jack");
    sim.tap("jokerCoin_2");
    sim.tap("kings");  // 2 on each king, spades first
    EXPECT_EQ(sim.text("joker_total_bet_txt"), "18");
    EXPECT_EQ(sim.text("joker_balance_txt"), "982.00");

    // Second by second to the end of the clock: what went out at which
    // second, the texts of each tick.
    std::map<std::string, std::vector<int>> sentAt;
    for (int left = 89; left >= 0; --left) {
        Exchange ex = sim.advance(1000);
        EXPECT_EQ(sim.text("jokerTimer_txt"), std::to_string(left));
        for (const auto& e : ex.events)
            if (e.value("event", "") == "request") sentAt[opOf(e)].push_back(left);
        if (left < 10) EXPECT_EQ(sim.text("joker_info_txt"), "No more bets.") << left;
        if (left == 60 || left == 30) sim.answer("time", Json{{"status", true}, {"seconds", 90 - left}});
        if (left == 10) {
            const Json bet = sim.pendingOf("bet");
            ASSERT_FALSE(bet.is_null());
            EXPECT_EQ(fieldOf(bet, "bet_values"), "[0,0,0,0,0,0,0,10,0,2,0,0,2,0,0,2,0,0,2]");
            Exchange sold = sim.answer("bet", Json{{"status", true},
                                                   {"unique_id", "T-4"},
                                                   {"bet_details", {0, 0, 0, 0, 0, 0, 0, 10, 0, 2, 0, 0, 2, 0, 0, 2,
                                                                    0, 0, 2}},
                                                   {"draw_time", "2026-03-05 10:01:30"},
                                                   {"bet_time", "2026-03-05 10:01:20"},
                                                   {"total_bet", 18}});
            auto printed = sold.matching(Json{{"event", "print"}});
            ASSERT_EQ(printed.size(), 1u) << sold.dump();
            std::vector<std::string> lines;
            for (const auto& l : printed[0]["lines"]) lines.push_back(l.value("text", ""));
            EXPECT_EQ(lines, (std::vector<std::string>{
                                 "Velmor Casino ", "For Amusement Only ", " Agent     : agent7", " Game ID   : 812",
                                 " Game Name : Pakko Joker ", " Draw Time :2026-03-05 10:01:30",
                                 " Ticket Time : 2026-03-05 10:01:20", " Total Point : 18",
                                 " Item\tPoint\tItem\tPoint", "\tHrt J\t10\tHrt K\t2", "\tSpd K\t2\tDmd K\t2",
                                 "\tClb K\t2"}));
            EXPECT_EQ(sim.text("joker_info_txt"), "Your Bet has been Accepted and id is : T-4");
            // The print job started while the clock runs: a time fix.
            ASSERT_EQ(requestsOf(sold, "time").size(), 1u) << sold.dump();
            sim.answer("time", Json{{"status", true}, {"seconds", 80}});
        }
        if (left == 5) sim.answer("win", R"({"status":"wait"})");
        if (left == 4) sim.answer("win", pj_test::winReply(23, 36, 2, 1018));
    }
    EXPECT_EQ(sentAt["time"], (std::vector<int>{60, 30}));
    EXPECT_EQ(sentAt["bet"], (std::vector<int>{10}));
    EXPECT_EQ(sentAt["win"], (std::vector<int>{5, 4}));

    // The spin: 121 frames from 50 onto 61, the king of spades; then the restart.
    const Waited spin = untilRequest(sim, "start");
    EXPECT_GT(spin.ms, 4000) << "121 frames at 30 a second";
    EXPECT_LE(spin.ms, 4200);
    EXPECT_EQ(sim.field("joker_spinFrames"), 121);
    EXPECT_EQ(sim.get("jokerWheel")["rotation"], 61);
    EXPECT_EQ(sim.get("joker_inner_result")["pose"], 6);
    EXPECT_EQ(sim.get("joker_inner_result.bonus")["pose"], 2);
    EXPECT_EQ(sim.text("joker_unique_id_txt"), "Game ID: 813");
    EXPECT_EQ(sim.text("jokerwin_popup.win_txt"), "36");
    EXPECT_EQ(sim.get("joker_wincoin1")["visible"], true);
    EXPECT_EQ(sim.text("joker_balance_txt"), "1018.00");

    sim.answer("start", pj_test::startReply(0));
    EXPECT_EQ(sim.text("joker_info_txt"), "Place your bets.");
    EXPECT_EQ(sim.field("joker_bettingOpen"), true);
    sim.tap("jokerRepeat");
    EXPECT_EQ(sim.text("joker_total_bet_txt"), "18");
}

}  // namespace
