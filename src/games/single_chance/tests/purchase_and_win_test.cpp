// Ticket purchase, the board's controls on screen and the win display.
#include "sc_fixture.h"

namespace sc_test {
namespace {

// The one reply behind every accepted sale here. Only the id varies: play_details stays all zero
// and total_bet stays 2 whatever was staked, so stakes expected after a reply must come from the
// board's own memory, not from play_details.
Json accepted(const std::string& id) {
    return Json{{"status", true}, {"unique_id", id}, {"play_details", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                {"draw_time", "2026-03-05 10:01:30"}, {"bet_time", "2026-03-05 10:00:40"}, {"total_bet", 2}};
}

// One terminal goes from a refused purchase to an accepted one. launchWithLeft(25) sends a start
// reply with 65 of the 90 seconds gone.
TEST(SingleChancePurchase, BuyButton) {
    Terminal t;
    t.launchWithLeft(25);
    // A board of 1: refused on the spot.
    t.tap("fortune_coin_1");
    t.tap("fortune_bet0");
    t.event("buy_btn", stage::Event::Press);
    EXPECT_EQ(t.c("fortune_info_txt").text, "Bet must be 2 or more !");
    EXPECT_EQ(t.count("bet"), 0);
    // 2 on 1 and 5 on 9, auto-claim switched off.
    t.event("fortune_bet0", stage::Event::Secondary);
    t.tap("fortune_coin_2");
    t.tap("fortune_bet1");
    t.tap("fortune_coin_5");
    t.tap("fortune_bet9");
    t.event("qrz_autoclaim_enable_btn", stage::Event::Press);
    EXPECT_EQ(t.app.autoClaim_enabled, false);
    t.event("buy_btn", stage::Event::Press);
    ASSERT_EQ(t.count("bet"), 1);
    auto bet = t.take("bet");
    EXPECT_EQ(bet.fields.at("uid"), "17");
    EXPECT_EQ(bet.fields.at("game_id"), "85");
    EXPECT_EQ(bet.fields.at("dev"), "2");
    // One entry per digit from 0 to 9. The first is 0 because the secondary press took the refused
    // stake of 1 off again.
    EXPECT_EQ(bet.fields.at("bet_values"), "[0,2,0,0,0,0,0,0,0,5]");
    EXPECT_EQ(bet.fields.at("total_bet"), "7");
    // The balance goes out with the stakes already taken: 1000 - (2 + 5) = 993.
    EXPECT_EQ(bet.fields.at("current_balance"), "993");
    EXPECT_EQ(bet.fields.at("print_stat"), "1");
    EXPECT_EQ(t.field("fortune_buy_send"), true);
    EXPECT_EQ(t.field("qrz_bettingOpen"), false);
    EXPECT_EQ(t.c("fortune_bet9.bet_txt").text, "5");  // shown until the reply
    // The close second while the purchase waits: nothing more is sent.
    t.seconds(15);
    // 25 - 15 = 10 left, the second at which an unsold board is bought automatically. A second
    // request here would mean the same stakes were sent twice.
    EXPECT_EQ(t.count("bet"), 1);
    t.reply("bet", accepted("A1"));
    EXPECT_EQ(t.c("fortune_info_txt").text, "Your Bet has been Accepted and id is : A1");
    EXPECT_EQ(t.field("fortune_totalBet"), 0);
    EXPECT_EQ(t.field("fortune_buy_send"), false);
}

// At 40 seconds left an accepted sale must open the board again. No coin is tapped, so the stake
// on 7 is the entry chip of 2.
TEST(SingleChancePurchase, AcceptedWithTimeLeftReopensTheBoard) {
    Terminal t;
    t.launchWithLeft(40);
    t.tap("fortune_bet7");
    t.event("buy_btn", stage::Event::Press);
    t.reply("bet", accepted("B2"));
    EXPECT_EQ(t.field("qrz_bettingOpen"), true);
    EXPECT_EQ(t.c("fortune_info_txt").text, "Your Bet has been Accepted and id is : B2");
    t.tap("fortune_previous_btn");
    EXPECT_EQ(t.c("fortune_bet7.bet_txt").text, "2");
    t.tap("fortune_previous_btn");  // not on a board with stakes
    // A repeat that added to the board would make 4 here. The total stays 2 because the second
    // press found stakes already lying there.
    EXPECT_EQ(t.field("fortune_totalBet"), 2);
}

// Every answer but a plain acceptance ends the game, and only the msg "Expired" leads to the login
// screen. A status of "ok" is text rather than true and counts as a refusal; "{" cannot be parsed.
TEST(SingleChancePurchase, Refusals) {
    struct Case {
        std::string body;
        int screen;
    };
    for (auto& cs : std::vector<Case>{{R"({"status":false,"msg":"Expired"})", shell::kLoginScreen},
                                      {R"({"status":false,"msg":"Low balance"})", shell::kLobbyScreen},
                                      {R"({"status":"ok"})", shell::kLobbyScreen},
                                      {"{", shell::kLobbyScreen},
                                      {"io", shell::kLobbyScreen}}) {
        SCOPED_TRACE(cs.body);
        Terminal t;
        t.launchWithLeft(40);
        t.tap("fortune_bet7");
        t.event("buy_btn", stage::Event::Press);
        // "io" is a marker, not a body: it makes the request itself fail instead of answering it.
        if (cs.body == "io") t.fail("bet"); else t.replyText("bet", cs.body);
        EXPECT_EQ(t.app.currentScreen(), cs.screen);
        // From 40 left, 60 seconds would run past 5 left, where a live game asks for the result.
        t.seconds(60);
        EXPECT_EQ(t.sent("win"), 0);  // the clock stopped with the game
    }
}

// Each printer mode must yield exactly one print event, so the attempt is logged even where
// printing fails. Only Error closes the game; the other three modes stay on the game screen.
TEST(SingleChancePurchase, PrintedWhenTheToggleIsOn) {
    for (auto mode : {platform::sim::PrinterMode::Ok, platform::sim::PrinterMode::NotStarted,
                      platform::sim::PrinterMode::PageError, platform::sim::PrinterMode::Error}) {
        SCOPED_TRACE(platform::sim::printerModeName(mode));
        Terminal t;
        t.sim.setPrinterMode(mode);
        t.launchWithLeft(40);
        t.event("fortune_print_enable_btn", stage::Event::Press);
        EXPECT_EQ(t.c("fortune_print_enable_btn").pose(), 2);
        t.tap("fortune_bet7");
        t.event("buy_btn", stage::Event::Press);
        t.reply("bet", accepted("C3"));
        int prints = 0;
        // The empty default lets entries without an "event" key count as 0; a match adds 1.
        for (auto& e : t.events) prints += e.value("event", "") == "print";
        EXPECT_EQ(prints, 1);
        EXPECT_EQ(t.app.currentScreen(),
                  mode == platform::sim::PrinterMode::Error ? shell::kLobbyScreen : shell::kSingleChanceScreen);
    }
}

TEST(SingleChanceBoard, ControlsOnScreen) {
    Terminal t;
    // Set here and in the reply's credit, which startReply would otherwise give as 1000. The
    // checks below need money that runs out.
    t.app.game_balance = 7;
    t.launch([] {
        auto r = startReply(20);
        r["credit"] = 7;
        return r;
    }());
    t.event("odd_btn", stage::Event::Press);  // chip 2: on 1, 3 and 5 only
    // Five odd digits at 2 would cost 10. With 7 the first three are paid, 6 in all, and the 1
    // left over cannot cover digit 7.
    EXPECT_EQ(t.c("fortune_total_bet_txt").text, "6");
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "1.00");
    EXPECT_EQ(t.c("fortune_bet7.bet_txt").text, "");
    t.event("clear_btn", stage::Event::Press);
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "7.00");
    t.event("qrz_rand8", stage::Event::Press);  // balance for three chips
    EXPECT_EQ(t.field("fortune_totalBet"), 6);
    int staked = 0;
    // The digits are random, so the test counts staked ones instead of naming them: 7 pays for
    // three chips of 2.
    for (int d = 0; d < 10; ++d) staked += t.c("fortune_bet" + std::to_string(d)).number("value") > 0;
    EXPECT_EQ(staked, 3);
    // Glow on pointer over, off on pointer out when empty.
    t.event("clear_btn", stage::Event::Press);
    t.event("fortune_bet2", stage::Event::Over);
    EXPECT_EQ(t.c("fortune_bet2").pose(), 6);
    t.event("fortune_bet2", stage::Event::Out);
    EXPECT_EQ(t.c("fortune_bet2").pose(), 1);
    // Chip stacks: 27 = 10, 10, 5, 2.
    t.app.game_balance = 100;
    t.tap("fortune_coin_1");
    // Single chips of 1 build one stake, and the stack is made anew from its sum, largest coin
    // first. A name holds the coin's value and then its place from 0, so the fourth is
    // qrzproCoin2_3.
    for (int k = 0; k < 27; ++k) t.tap("fortune_bet4");
    auto names = t.c("fortune_bet4").values.at("coins_array");
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "qrzproCoin10_0");
    EXPECT_EQ(names[3], "qrzproCoin2_3");
    // Closed board: presses do nothing.
    t.seconds(60);
    // The start reply left 90 - 20 = 70 seconds; 60 later the clock is at 10 and the board shuts.
    EXPECT_EQ(t.field("qrz_bettingOpen"), false);
    EXPECT_EQ(t.tap("fortune_bet4"), 0);
}

// Both launches use the same terminal, so chips drawn on the first visit could survive into the
// second. The check before the exit proves the chip was there to be removed.
TEST(SingleChanceBoard, ChipsLeftOnTheBoardAtTheExitAreGoneAtTheNextEntry) {
    Terminal t;
    t.launchWithLeft(60);
    t.tap("fortune_coin_5");
    t.tap("fortune_bet3");
    ASSERT_NE(t.c("fortune_bet3").child("qrzproCoin5_0"), nullptr);
    t.tap("fortune_exit_btn");
    ASSERT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    t.launchWithLeft(60);
    EXPECT_EQ(t.c("fortune_bet3").child("qrzproCoin5_0"), nullptr);
    EXPECT_EQ(t.c("fortune_bet3").values.at("coins_array"), Json::array());
    EXPECT_EQ(t.c("fortune_bet3.bet_txt").text, "");
}

// win is the total paid and the bonus picks the popup; the base shown is win / bonus, as in 90 / 3
// = 30 or 25 / 10 = 2.5. The coin shower depends on a bonus above 1 and not on a win, which the
// row {0, 4} pins down.
TEST(SingleChanceWin, WinDisplayTable) {
    struct Case {
        double win;
        int bonus;
        int popup;             // 0: none
        std::string base, total;
        bool showers;
    };
    for (auto& cs : std::vector<Case>{{0, 1, 0, "", "", false},
                                      {0, 4, 0, "", "", true},
                                      {5, 1, 1, "5", "5", false},
                                      {90, 3, 3, "30", "90", true},
                                      {25, 10, 10, "2.5", "25", true}}) {
        SCOPED_TRACE(cs.win);
        Terminal t;
        t.launchWithLeft(6);
        // 6 - 1 = 5 left, when the result request goes out. The reply must land before the next
        // five seconds end and the wheel spins.
        t.seconds(1);
        t.reply("win", winReply(8, cs.win, cs.bonus));
        t.seconds(5);
        t.advance(5000);
        EXPECT_EQ(t.c("fortune_wheel").rotation, 111);
        EXPECT_EQ(t.c("singlewin_popup").visible, cs.popup != 0);
        // Walks all ten bases so that a second one left visible fails too; with popup 0 none may
        // show.
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(t.c("youwin_base" + std::to_string(k)).visible, k == cs.popup);
        if (cs.popup) {
            auto& p = t.c("youwin_base" + std::to_string(cs.popup));
            EXPECT_EQ(p.at("qrzpro_timer_youwon.youwon_txt").text, cs.base);
            EXPECT_EQ(p.at("qrzpro_timer_youwon.totwon_txt").text, cs.total);
        }
        EXPECT_EQ(t.c("single_wincoin3").visible, cs.showers);
        EXPECT_EQ(t.c("fortune_total_win_txt").text, cs.popup ? cs.total : "0");
    }
}

// The next draw's start reply arrives while the win is still on display. The popup must survive
// that restart and come down only with the purchase, which also sets the win text back to 0.
TEST(SingleChanceWin, PurchaseSoonAfterTheStopTakesThePopupDown) {
    Terminal t;
    t.launchWithLeft(6);
    t.seconds(1);
    t.reply("win", winReply(8, 40, 2));
    t.seconds(5);
    t.advance(5000);
    t.reply("start", startReply(10));
    ASSERT_TRUE(t.c("youwin_base2").visible);
    t.tap("fortune_bet1");
    t.event("buy_btn", stage::Event::Press);
    EXPECT_FALSE(t.c("singlewin_popup").visible);
    EXPECT_GE(t.c("youwin_base2").pose(), 11);
    EXPECT_EQ(t.field("qrz_Interval"), false);
    EXPECT_EQ(t.c("fortune_total_win_txt").text, "0");
}

}  // namespace
}  // namespace sc_test
