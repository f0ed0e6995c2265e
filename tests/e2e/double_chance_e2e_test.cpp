// A whole Double Chance draw through the real UI, with a short draw length,
// against the simulated server's ledger.
#include <QTest>

#include "core/dates.h"
#include "e2e_harness.h"

namespace e2e {
namespace {

constexpr int kDraw = 30;  // seconds per draw of game 88 in these tests

TEST(DoubleChanceE2E, TicketsOnBothWindowsArePaidAtTheDrawAndTheBalanceMatchesTheLedger) {
    ServerProcess server;
    ASSERT_TRUE(server.start({"--draw-seconds", "88=" + QString::number(kDraw), "--seed", "11"})) << server.error();
    TerminalDriver driver(server.port());
    driver.login("demo", "demo1234");
    ASSERT_TRUE(driver.waitScreen(2)) << driver.text("error_txt");
    ASSERT_TRUE(server.waitForSecondsLeft("88", kDraw, 24));
    Json forced = server.admin("result", {{"game_id", "88"}, {"result", 47}, {"bonus", 1}});
    ASSERT_EQ(forced["status"], true) << forced;

    driver.tap("Lobby_Pannel.Zorla_DoubleChance");
    ASSERT_TRUE(driver.waitScreen(5)) << driver.text("error_txt");
    ASSERT_TRUE(waitUntil([&] { return driver.pressable("singleBar"); })) << "the board did not open";
    EXPECT_EQ(driver.text("double_balance_txt"), "5000");

    // The digit window slides in: 1 on the andar digit 7.
    driver.tap("singleBar");
    ASSERT_TRUE(waitUntil([&] { return driver.find("single_window")->x == 180; }));
    driver.tap("single_window.Asingle_7");
    ASSERT_TRUE(driver.waitText("double_total_bet_txt", "1"));
    // Its double bar swaps it for the number window: 1 on 47.
    driver.tap("single_window.doubleBar");
    ASSERT_TRUE(waitUntil([&] { return driver.find("double_window")->x == 500; }));
    driver.tap("double_window.point_47");
    ASSERT_TRUE(driver.waitText("double_total_bet_txt", "2"));
    EXPECT_EQ(driver.text("doubleBar.bet_txt"), "1.00");
    EXPECT_EQ(driver.text("singleBar.bet_txt"), "1.00");

    driver.tap("double_buy_btn");
    const std::string accepted = "Bet Accepted with id : ";
    ASSERT_TRUE(waitUntil([&] { return driver.text("double_info_txt").rfind(accepted, 0) == 0; }))
        << driver.text("double_info_txt");
    // The purchase closed both windows.
    ASSERT_TRUE(waitUntil([&] { return driver.find("double_window")->x == -626; }));
    Json ledger = server.ledger();
    ASSERT_EQ(ledger["tickets"].size(), 1u);
    const Json& ticket = ledger["tickets"][0];
    EXPECT_EQ(driver.text("double_info_txt"), accepted + ticket["unique_id"].get<std::string>());
    EXPECT_EQ(ticket["draw"], forced["draw"]);
    EXPECT_EQ(ticket["total"], 2);
    EXPECT_EQ(ticket["stakes"][7], 1);
    EXPECT_EQ(ticket["stakes"][20 + 47], 1);
    EXPECT_EQ(server.credit("demo"), 4998);

    // The draw: both wheels stop on 4 and 7, the winners light, the win is
    // paid and the next draw's start reply brings the ledger's balance.
    ASSERT_TRUE(driver.waitText("doubleCenter.box.txt", "47", (2 * kDraw + 15) * 1000))
        << "screen " << driver.screen() << ", centre shows " << driver.text("doubleCenter.box.txt") << ", lobby says "
        << driver.text("error_txt");
    EXPECT_EQ(driver.find("double_wheel1")->rotation, 1404);
    EXPECT_EQ(driver.find("double_wheel2")->rotation, -792);
    EXPECT_EQ(driver.find("single_window.Asingle_7")->pose(), 3);
    EXPECT_EQ(driver.find("single_window.Bsingle_4")->pose(), 3);
    EXPECT_EQ(driver.find("double_window.point_47")->pose(), 3);
    const double credit = server.credit("demo");
    EXPECT_GT(credit, 4998);
    EXPECT_EQ(driver.text("double_total_win_txt"), core::shortestDecimal(credit - 4998));
    EXPECT_TRUE(driver.waitText("double_balance_txt", core::shortestDecimal(credit), 15000))
        << driver.text("double_balance_txt");
    EXPECT_TRUE(server.ledger()["tickets"][0]["claimed"].get<bool>());
    EXPECT_TRUE(waitUntil([&] { return driver.find("wheel_arrow")->visible; }));
}

}  // namespace
}  // namespace e2e
