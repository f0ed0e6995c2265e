// A whole Pakko Joker draw through the real UI, with a short draw length,
// against the simulated server's ledger: a ticket on the king of spades and
// a line, the wheel stopping on the drawn card, the win paid with its bonus.
#include <QTest>

#include "core/dates.h"
#include "e2e_harness.h"

namespace e2e {
namespace {

constexpr int kDraw = 30;  // seconds per draw of game 86 in these tests

TEST(PakkoJokerE2E, ATicketOnTheDrawnCardIsPaidAndTheBalanceMatchesTheLedger) {
    ServerProcess server;
    ASSERT_TRUE(server.start({"--draw-seconds", "86=" + QString::number(kDraw), "--seed", "11"})) << server.error();
    TerminalDriver driver(server.port());
    driver.login("demo", "demo1234");
    ASSERT_TRUE(driver.waitScreen(2)) << driver.text("error_txt");
    ASSERT_TRUE(server.waitForSecondsLeft("86", kDraw, 22));
    Json forced = server.admin("result", {{"game_id", "86"}, {"result", 23}, {"bonus", 2}});
    ASSERT_EQ(forced["status"], true) << forced;

    driver.tap("Lobby_Pannel.Zorla_Pakkojoker");
    ASSERT_TRUE(driver.waitScreen(6)) << driver.text("error_txt");
    ASSERT_TRUE(waitUntil([&] { return driver.pressable("jokerBuy_btn"); })) << "the board did not open";
    EXPECT_EQ(driver.text("joker_balance_txt"), "5000.00");

    // Chip 2 at entry: the king of spades twice, then the queens' line.
    driver.tap("spades_king");
    driver.tap("spades_king");
    driver.tap("queens");
    ASSERT_TRUE(driver.waitText("joker_total_bet_txt", "12"));
    EXPECT_EQ(driver.text("joker_balance_txt"), "4988.00");
    driver.tap("jokerBuy_btn");
    const std::string accepted = "Your Bet has been Accepted and id is : ";
    ASSERT_TRUE(waitUntil([&] { return driver.text("joker_info_txt").rfind(accepted, 0) == 0; }))
        << driver.text("joker_info_txt");
    Json ledger = server.ledger();
    ASSERT_EQ(ledger["tickets"].size(), 1u);
    EXPECT_EQ(ledger["tickets"][0]["stakes"], Json::parse("[0,0,0,0,0,0,0,0,2,0,0,2,4,0,2,0,0,2,0]"));
    EXPECT_EQ(server.credit("demo"), 4988);

    // The wheel stops on the king of spades with the bonus, the win shows
    // and the balance is the ledger's.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* result = driver.find("joker_inner_result");
            return result && result->visible && result->pose() == 6;
        },
        (kDraw + 15) * 1000))
        << "the result clip did not show the king of spades";
    EXPECT_EQ(driver.find("jokerWheel")->rotation, 61);
    EXPECT_EQ(driver.find("joker_inner_result.bonus")->pose(), 2);
    ASSERT_TRUE(waitUntil([&] { return server.credit("demo") > 4988; }));
    const double won = server.credit("demo") - 4988;
    EXPECT_TRUE(driver.waitText("joker_total_win_txt", core::shortestDecimal(won))) << driver.text("joker_total_win_txt");
    EXPECT_TRUE(driver.waitText("joker_balance_txt", core::twoDecimals(server.credit("demo"))))
        << driver.text("joker_balance_txt");
    // The next draw opens its board.
    EXPECT_TRUE(waitUntil([&] { return driver.pressable("jokerBuy_btn"); }, 15000));
}

}  // namespace
}  // namespace e2e
