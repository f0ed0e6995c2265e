// Sales and after-sale operations of the 0-9 wheel game replayed through the
// terminal-sim binary, as the operator meets them at the counter.
#include "games/single_chance/tests/sc_replies.h"
#include "sim_driver.h"

namespace {

using namespace sim_driver;

using sc_test::startReply;

// The claim box sends the ticket id exactly as it was typed: letters,
// hyphens and blanks included.
TEST(SaleScenario, TheClaimBoxSendsTheIdAsTyped) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.enterSingleChance(20);
    for (const std::string id : {"T-0001", " 12 a "}) {
        SCOPED_TRACE(id);
        sim.type("claim_txt", id);
        EXPECT_EQ(sim.text("claim_txt"), id);
        Exchange ex = sim.tap("claim_btn");
        auto takes = requestsOf(ex, "take");
        ASSERT_EQ(takes.size(), 1u) << ex.dump();
        EXPECT_EQ(fieldOf(takes[0], "unique_id"), id);
        EXPECT_EQ(sim.text("claim_txt"), "");
        sim.reply(takes[0]["id"].get<std::uint64_t>(), R"({"status":false,"msg":"Invalid ticket"})");
    }
}

}  // namespace

namespace {

Json ticket(const std::string& id, const Json& stakes) {
    return Json{{"status", true},         {"unique_id", id},
                {"play_details", stakes}, {"draw_time", "2026-03-05 10:01:30"},
                {"bet_time", "2026-03-05 10:01:20"}, {"total_bet", 5}};
}

int handled(const Exchange& ex) { return ex.reply.value("handled", -1); }

// The operator taps the exit while a ticket is on its way: the tap does
// nothing, the accepted ticket is shown and printed, and the exit then works.
TEST(SaleScenario, TheExitWaitsForTheTicket) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.enterSingleChance(40);
    sim.tap("fortune_print_enable_btn");
    sim.tap("fortune_coin_5");
    sim.tap("fortune_bet3");
    auto bets = requestsOf(sim.tap("buy_btn"), "bet");
    ASSERT_EQ(bets.size(), 1u);
    EXPECT_EQ(handled(sim.tap("fortune_exit_btn")), 0);
    EXPECT_EQ(handled(sim.tap("single_closeGame")), 0);
    EXPECT_EQ(sim.screen(), 3);
    Exchange sold = sim.reply(bets[0]["id"].get<std::uint64_t>(), ticket("T-9", {0, 0, 0, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sold.matching(Json{{"event", "print"}}).size(), 1u) << sold.dump();
    EXPECT_EQ(sim.text("fortune_info_txt"), "Your Bet has been Accepted and id is : T-9");
    Exchange out = sim.tap("fortune_exit_btn");
    EXPECT_GT(handled(out), 0);
    EXPECT_EQ(sim.screen(), 2);
    EXPECT_EQ(sim.text("error_txt"), "");
}

// The automatic purchase at the close is answered only after the wheel has
// stopped and the next draw's board has opened with new stakes on it: the
// ticket is shown and printed, the new board and balance stay.
TEST(SaleScenario, ALateTicketLeavesTheNextDrawsBoardAlone) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.enterSingleChance(78);  // 12 s left
    sim.tap("fortune_print_enable_btn");
    sim.tap("fortune_coin_5");
    sim.tap("fortune_bet3");
    sim.advance(2000);
    const Json bet = sim.pendingOf("bet");
    ASSERT_FALSE(bet.is_null());
    sim.advance(5000);
    sim.answer("win", sc_test::winReply(4, 0, 1, 995));
    sim.advance(10000);  // the clock ends and the wheel stops
    Json next = startReply(10);
    next["credit"] = 995;
    sim.answer("start", next);
    sim.tap("fortune_coin_2");
    sim.tap("fortune_bet1");
    ASSERT_EQ(sim.text("fortuneBalance_txt"), "993.00");

    Exchange late = sim.reply(bet["id"].get<std::uint64_t>(), ticket("L-7", {0, 0, 0, 5, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(late.matching(Json{{"event", "print"}}).size(), 1u) << late.dump();
    EXPECT_EQ(sim.text("fortune_info_txt"), "Your Bet has been Accepted and id is : L-7");
    EXPECT_EQ(sim.text("fortune_total_bet_txt"), "2");
    EXPECT_EQ(sim.text("fortune_bet1.bet_txt"), "2");
    EXPECT_EQ(sim.text("fortuneBalance_txt"), "993.00");
    EXPECT_EQ(sim.field("fortune_previous_total"), 0);
}

// A game closed by a failure says why in the lobby, which shows the balance
// without the stakes that never became a ticket.
TEST(SaleScenario, ARefusedTicketIsToldInTheLobby) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.enterSingleChance(40);
    sim.tap("fortune_coin_5");
    sim.tap("fortune_bet3");
    sim.tap("buy_btn");
    Exchange back = sim.answer("bet", R"({"status":false,"msg":"Limit reached"})");
    EXPECT_TRUE(back.hasEvent(Json{{"event", "screen"}, {"screen", 2}})) << back.dump();
    EXPECT_EQ(sim.text("error_txt"), "Limit reached");
    EXPECT_EQ(sim.text("balance_txt"), "1000");
}

}  // namespace
