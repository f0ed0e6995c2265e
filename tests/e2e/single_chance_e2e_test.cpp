// A whole draw of the 0-9 wheel game through the real UI, with a short draw
// length, against the simulated server's ledger.
#include <QTest>

#include "core/dates.h"
#include "e2e_harness.h"

namespace e2e {
namespace {

constexpr int kDraw = 30;  // seconds per draw of game 85 in these tests

class SingleChanceE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start({"--draw-seconds", "85=" + QString::number(kDraw), "--seed", "11"}))
            << server_.error();
        driver_ = std::make_unique<TerminalDriver>(server_.port());
        driver_->login("demo", "demo1234");
        ASSERT_TRUE(driver_->waitScreen(2)) << driver_->text("error_txt");
    }
    // Waits (at most one draw) until the open draw has at least `left` seconds to go.
    void waitForSecondsLeft(int left) { ASSERT_TRUE(server_.waitForSecondsLeft("85", kDraw, left)); }
    // Enters the game from the lobby and waits for its board to open.
    void enterGame() {
        driver_->tap("Lobby_Pannel.Zorla_SingleChance");
        ASSERT_TRUE(driver_->waitScreen(3)) << driver_->text("error_txt");
        ASSERT_TRUE(waitUntil([&] { return driver_->pressable("buy_btn"); })) << "the board did not open";
    }

    ServerProcess server_;
    std::unique_ptr<TerminalDriver> driver_;
};

TEST_F(SingleChanceE2E, AWinningTicketIsPaidAtTheDrawAndTheBalanceMatchesTheLedger) {
    waitForSecondsLeft(22);
    Json forced = server_.admin("result", {{"game_id", "85"}, {"result", 3}, {"bonus", 2}});
    ASSERT_EQ(forced["status"], true) << forced;
    enterGame();
    EXPECT_EQ(driver_->text("fortuneBalance_txt"), "5000.00");

    // Chip 2 is the chip in use at entry: two presses stake 4 on digit 3.
    driver_->tap("fortune_bet3");
    driver_->tap("fortune_bet3");
    ASSERT_TRUE(driver_->waitText("fortune_total_bet_txt", "4"));
    EXPECT_EQ(driver_->text("fortuneBalance_txt"), "4996.00");
    driver_->tap("buy_btn");
    const std::string accepted = "Your Bet has been Accepted and id is : ";
    ASSERT_TRUE(waitUntil([&] { return driver_->text("fortune_info_txt").rfind(accepted, 0) == 0; }))
        << driver_->text("fortune_info_txt");

    Json ledger = server_.ledger();
    ASSERT_EQ(ledger["tickets"].size(), 1u);
    const Json& ticket = ledger["tickets"][0];
    EXPECT_EQ(driver_->text("fortune_info_txt"), accepted + ticket["unique_id"].get<std::string>());
    EXPECT_EQ(ticket["stakes"], Json::parse("[0,0,0,4,0,0,0,0,0,0]"));
    EXPECT_EQ(ticket["draw"], forced["draw"]);
    EXPECT_EQ(ticket["print_stat"], 2);  // auto-claim is on at start
    EXPECT_EQ(server_.credit("demo"), 4996);

    // The draw ends, the wheel stops on 3 with the bonus, the win shows, and
    // the next draw's start reply brings the balance the ledger holds.
    ASSERT_TRUE(driver_->waitText("mid_singlewheel.win_no_mc.txt", "3", (kDraw + 15) * 1000))
        << "centre shows " << driver_->text("mid_singlewheel.win_no_mc.txt");
    EXPECT_TRUE(driver_->waitText("fortune_total_win_txt", "72"));
    EXPECT_EQ(server_.credit("demo"), 4996 + 72);
    EXPECT_TRUE(driver_->waitText("fortuneBalance_txt", core::twoDecimals(4996 + 72)))
        << driver_->text("fortuneBalance_txt");
    EXPECT_TRUE(server_.ledger()["tickets"][0]["claimed"].get<bool>());
}

TEST_F(SingleChanceE2E, TheCloseSecondBuysTheBoardAndTheWheelWaitsForTheResult) {
    waitForSecondsLeft(20);
    ASSERT_EQ(server_.admin("result", {{"game_id", "85"}, {"result", 7}, {"bonus", 1}})["status"], true);
    // The first two result fetches are told to wait: the wheel waits for the third.
    ASSERT_EQ(server_.admin("script", {{"op", "win"}, {"replies", Json::parse(R"([{"wait":2}])")}})["status"], true);
    enterGame();
    driver_->tap("fortune_bet5");  // a board of 2 is bought by the close second
    driver_->tap("fortune_coin_1");
    driver_->tap("fortune_bet6");  // now 3 in all
    ASSERT_TRUE(driver_->waitText("fortune_total_bet_txt", "3"));
    ASSERT_TRUE(driver_->waitText("mid_singlewheel.win_no_mc.txt", "7", (kDraw + 15) * 1000));
    // The automatic purchase at the close second bought the board as one ticket.
    Json ledger = server_.ledger();
    ASSERT_EQ(ledger["tickets"].size(), 1u);
    EXPECT_EQ(ledger["tickets"][0]["total"], 3);
    EXPECT_TRUE(driver_->waitText("fortuneBalance_txt", core::twoDecimals(server_.credit("demo"))));
    EXPECT_EQ(server_.credit("demo"), 4997);
}

TEST_F(SingleChanceE2E, WithAutoClaimOffTheWinWaitsForTheClaimBox) {
    waitForSecondsLeft(22);
    ASSERT_EQ(server_.admin("result", {{"game_id", "85"}, {"result", 8}, {"bonus", 1}})["status"], true);
    enterGame();
    // The next draw's start reply comes a second late, as from a busy
    // server: the claim box waits for it.
    ASSERT_EQ(server_.admin("script", {{"op", "start"}, {"replies", Json::parse(R"([{"delay_ms":1000}])")}})["status"],
              true);
    driver_->tap("qrz_autoclaim_enable_btn");
    ASSERT_EQ(driver_->find("qrz_autoclaim_enable_btn")->pose(), 1);
    driver_->tap("fortune_bet8");
    driver_->tap("buy_btn");
    ASSERT_TRUE(waitUntil([&] { return server_.ledger()["tickets"].size() == 1; }));
    Json ticket = server_.ledger()["tickets"][0];
    EXPECT_EQ(ticket["print_stat"], 1);
    const std::string id = ticket["unique_id"];

    // After the draw the win (2 x 9) stays with the server until it is claimed.
    ASSERT_TRUE(driver_->waitText("mid_singlewheel.win_no_mc.txt", "8", (kDraw + 15) * 1000));
    // The claim box opens with the board: the operator claims once the next
    // draw's start reply has opened it and the message line says so.
    ASSERT_TRUE(driver_->waitText("fortune_info_txt", "Game Over Press Prev Bet Button Or Make bet.", 15000))
        << "the board did not reopen: " << driver_->text("fortune_info_txt");
    ASSERT_TRUE(driver_->pressable("claim_btn")) << driver_->whyNotPressable("claim_btn");
    EXPECT_EQ(server_.credit("demo"), 4998);
    driver_->type("claim_txt", id);
    driver_->tap("claim_btn");
    ASSERT_TRUE(driver_->waitText("fortune_info_txt", "Win Added Successfully")) << driver_->text("fortune_info_txt");
    EXPECT_EQ(server_.credit("demo"), 4998 + 18);
    EXPECT_EQ(driver_->text("fortuneBalance_txt"), core::twoDecimals(4998 + 18));
    // The same ticket again: the server's refusal text.
    driver_->type("claim_txt", id);
    driver_->tap("claim_btn");
    EXPECT_TRUE(driver_->waitText("fortune_info_txt", "Already Claimed")) << driver_->text("fortune_info_txt");
    EXPECT_EQ(server_.credit("demo"), 4998 + 18);
}

TEST_F(SingleChanceE2E, ATicketRefusedAsExpiredReturnsToTheLoginScreen) {
    waitForSecondsLeft(15);
    enterGame();
    // Another login of the same user ends this terminal's session.
    ASSERT_EQ(server_.api("login", "0.5", "username=demo&password=demo1234&store_id=x1&dev=2")["status"], true);
    driver_->tap("fortune_bet1");
    driver_->tap("buy_btn");
    EXPECT_TRUE(driver_->waitScreen(1));
    EXPECT_TRUE(server_.ledger()["tickets"].empty());
    EXPECT_EQ(server_.credit("demo"), 5000);
}

TEST_F(SingleChanceE2E, AnUnreadableResultClosesTheGameToTheLobby) {
    waitForSecondsLeft(12);
    ASSERT_EQ(server_.admin("script", {{"op", "win"}, {"replies", Json::parse(R"([{"body":"<html>oops"}])")}})["status"],
              true);
    enterGame();
    // At 5 s left the result fetch gets an HTML page: the game is left to the lobby.
    ASSERT_TRUE(driver_->waitScreen(2, (kDraw + 5) * 1000)) << "still on screen " << driver_->screen();
    EXPECT_TRUE(driver_->waitText("balance_txt", "5000"));
}

}  // namespace
}  // namespace e2e
