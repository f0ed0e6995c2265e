// A whole Dizur-idi Zoza draw through the real UI against the simulated
// server's ledger: a ticket on the seven of clubs and the aces' column, the
// two wheels stopping on the drawn card, the win paid with its bonus. The
// terminal keeps its draws at 120 s, so the server keeps its own length.
#include <QTest>

#include "core/dates.h"
#include "e2e_harness.h"

namespace e2e {
namespace {

constexpr int kDraw = 120;  // the game's fixed draw length

TEST(Cards52E2E, ATicketOnTheDrawnCardIsPaidAndTheBalanceMatchesTheLedger) {
    ServerProcess server;
    ASSERT_TRUE(server.start({"--seed", "11"})) << server.error();
    TerminalDriver driver(server.port());
    driver.login("demo", "demo1234");
    ASSERT_TRUE(driver.waitScreen(2)) << driver.text("error_txt");
    ASSERT_TRUE(server.waitForSecondsLeft("96", kDraw, 25));
    Json forced = server.admin("result", {{"game_id", "96"}, {"result", 45}, {"bonus", 2}});
    ASSERT_EQ(forced["status"], true) << forced;

    // The lobby's panel slides forward until the game's button stands in view.
    auto inView = [&] { return driver.wholeInView("Lobby_Pannel.Zorla_52Cards"); };
    for (int k = 0; k < 4 && !inView(); ++k) {
        driver.tap("Btn_Next");
        waitUntil(inView, 1500);
    }
    driver.tap("Lobby_Pannel.Zorla_52Cards");
    ASSERT_TRUE(driver.waitScreen(13)) << driver.text("error_txt");
    ASSERT_TRUE(waitUntil([&] { return driver.pressable("card52_Buy_btn"); })) << "the board did not open";
    EXPECT_EQ(driver.text("card52_balance_txt"), "5000.00");

    // Chip 2 at entry: the seven of clubs twice, then the aces' column.
    driver.tap("clb_7");
    driver.tap("clb_7");
    driver.tap("clm_A");
    ASSERT_TRUE(driver.waitText("card52_total_bet_txt", "12"));
    EXPECT_EQ(driver.text("card52_balance_txt"), "4988.00");
    driver.tap("card52_Buy_btn");
    const std::string accepted = "Your Bet has been Accepted. Id: ";
    ASSERT_TRUE(waitUntil([&] { return driver.text("card52_info_txt").rfind(accepted, 0) == 0; }))
        << driver.text("card52_info_txt");
    Json ledger = server.ledger();
    ASSERT_EQ(ledger["tickets"].size(), 1u);
    Json stakes = Json::array();
    for (int code = 0; code < 52; ++code) stakes.push_back(code == 45 ? 4 : code % 13 == 0 ? 2 : 0);
    EXPECT_EQ(ledger["tickets"][0]["stakes"], stakes);
    EXPECT_EQ(ledger["tickets"][0]["draw"], forced["draw"]);
    EXPECT_EQ(server.credit("demo"), 4988);

    // The wheels stop on the seven of clubs with the bonus, the win shows
    // and the balance is the ledger's.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* light = driver.find("blink_light");
            auto* card = driver.find("card52_bonus");
            return light && light->visible && card && card->visible && card->pose() == 46;
        },
        (kDraw + 15) * 1000))
        << "the centre card did not show the seven of clubs";
    EXPECT_EQ(driver.find("crd52_numWheel")->rotation, 142);
    EXPECT_EQ(driver.find("crd52_symbWheel")->rotation, 86);
    EXPECT_EQ(driver.find("card52_bonus.bonus")->pose(), 2);
    ASSERT_TRUE(waitUntil([&] { return server.credit("demo") > 4988; }));
    const double won = server.credit("demo") - 4988;
    EXPECT_TRUE(driver.waitText("card52_total_win_txt", core::shortestDecimal(won)))
        << driver.text("card52_total_win_txt");
    EXPECT_TRUE(driver.waitText("card52_balance_txt", core::twoDecimals(server.credit("demo"))))
        << driver.text("card52_balance_txt");
    // The next draw opens its board.
    EXPECT_TRUE(waitUntil([&] { return driver.pressable("card52_Buy_btn"); }, 15000));
}

}  // namespace
}  // namespace e2e
