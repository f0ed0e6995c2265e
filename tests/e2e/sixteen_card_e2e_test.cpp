// A draw of the sixteen-card game through the real UI, with a short draw
// length, against the simulated server's ledger: a stake on a card and a
// line, the purchase, the spin onto the forced card and the paid win.
#include <QTest>

#include "core/dates.h"
#include "e2e_harness.h"

namespace e2e {
namespace {

constexpr int kDraw = 30;  // seconds per draw of game 87 in this test

TEST(SixteenCardE2E, ADrawIsBoughtSpunAndPaidAsTheLedgerHoldsIt) {
    ServerProcess server;
    ASSERT_TRUE(server.start({"--draw-seconds", "87=" + QString::number(kDraw), "--seed", "5"})) << server.error();
    TerminalDriver driver(server.port());
    driver.login("demo", "demo1234");
    ASSERT_TRUE(driver.waitScreen(2)) << driver.text("error_txt");
    ASSERT_TRUE(server.waitForSecondsLeft("87", kDraw, 22));
    Json forced = server.admin("result", {{"game_id", "87"}, {"result", 13}, {"bonus", 1}});
    ASSERT_EQ(forced["status"], true) << forced;

    // The game's button is on the lobby's second page.
    driver.tap("Btn_Next");
    ASSERT_TRUE(waitUntil([&] { return driver.wholeInView("Lobby_Pannel.Zorla_sixteenCard"); }))
        << "the lobby's panel did not bring the game's button in";
    driver.tap("Lobby_Pannel.Zorla_sixteenCard");
    ASSERT_TRUE(driver.waitScreen(7)) << driver.text("error_txt");
    ASSERT_TRUE(waitUntil([&] { return driver.pressable("ace_Buy_btn"); })) << "the board did not open";
    EXPECT_EQ(driver.text("ace_balance_txt"), "5000.00");

    // Chip 2: the king of hearts, then the kings' line (one chip on each king).
    driver.tap("hearts_Aking");
    driver.tap("row_kings");
    ASSERT_TRUE(driver.waitText("ace_total_bet_txt", "10"));
    EXPECT_EQ(driver.text("hearts_Aking.value_txt"), "4");
    driver.tap("ace_Buy_btn");
    const std::string accepted = "Your Bet has been Accepted. Id: ";
    ASSERT_TRUE(waitUntil([&] { return driver.text("ace_info_txt").rfind(accepted, 0) == 0; }))
        << driver.text("ace_info_txt");
    Json ledger = server.ledger();
    ASSERT_EQ(ledger["tickets"].size(), 1u);
    EXPECT_EQ(ledger["tickets"][0]["stakes"], Json::parse("[0,0,0,4,0,0,0,2,0,0,0,2,0,0,0,2]"));
    EXPECT_EQ(server.credit("demo"), 4990);

    // The spin stops on the king of hearts; the win (4 x 15) is paid at once.
    ASSERT_TRUE(waitUntil([&] { return driver.text("ace_total_win_txt") == "60"; }, (kDraw + 20) * 1000))
        << "win shows " << driver.text("ace_total_win_txt");
    EXPECT_EQ(driver.text("aceCenter.label"), "KH");
    EXPECT_EQ(server.credit("demo"), 4990 + 60);
    EXPECT_TRUE(driver.waitText("ace_balance_txt", core::twoDecimals(4990 + 60))) << driver.text("ace_balance_txt");
}

}  // namespace
}  // namespace e2e
