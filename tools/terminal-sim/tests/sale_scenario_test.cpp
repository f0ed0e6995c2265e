// Sales and after-sale operations of the 0-9 wheel game replayed through the
// terminal-sim binary, as the operator meets them at the counter.
#include "games/single_chance/tests/sc_replies.h"
#include "sim_driver.h"

namespace {

using namespace sim_driver;

using sc_test::startReply;

// The game's screen with the clock of the start reply running.
void enter(Sim& sim, double secondsGone) {
    sim.login("counter1", "secret", 17, 1000);
    sim.tap("Lobby_Pannel.Zorla_SingleChance");
    Exchange in = sim.answer("start", startReply(secondsGone));
    ASSERT_TRUE(in.hasEvent(Json{{"event", "screen"}, {"screen", 3}})) << in.dump();
}

// The claim box sends the ticket id exactly as it was typed: letters,
// hyphens and blanks included.
TEST(SaleScenario, TheClaimBoxSendsTheIdAsTyped) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    enter(sim, 20);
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
