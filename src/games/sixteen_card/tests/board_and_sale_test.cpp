// The sixteen-card board through its controls, the purchase and the claim
// box, and the after-sale operations of the history panel.
#include "zi_fixture.h"

namespace zi_test {
namespace {

// Counts the terminal's "print" events so far. An event without an "event" key reads as "" and
// adds nothing.
int prints(const Terminal& t) {
    int n = 0;
    for (auto& e : t.events) n += e.value("event", "") == "print";
    return n;
}

// An accepted purchase with fixed figures: 10 in the first of sixteen slots, 2 in the last, 12 in
// total. They do not follow the board, so tests that stake 2 can use it too and see which values
// come from the reply and which from the board.
Json betAccepted(const std::string& id) {
    return Json{{"status", true}, {"unique_id", id}, {"bet_details", Json::array({10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2})},
                {"draw_time", "2026-03-05 10:01:30"}, {"bet_time", "2026-03-05 10:00:20"}, {"total_bet", 12}};
}

// A line of four cards at the starting chip of 2 would cost 8, but the balance is 5. The first two
// cards take 4, the 1 left cannot pay for a third, and so the staked pair shows the order in which
// the line is walked. In the hearts column the king comes straight after the ace.
TEST(SixteenCardBoard, LinesSpreadInTheirOrderAsTheBalanceLasts) {
    struct Case {
        const char* line;
        std::vector<const char*> staked;
    };
    for (const Case& k : {Case{"row_ace", {"spades_Aace", "hearts_Aace"}},
                          Case{"clm_hearts", {"hearts_Aace", "hearts_Aking"}},
                          Case{"row_jacks", {"spades_Ajack", "hearts_Ajack"}}}) {
        Terminal t;
        t.launchWithLeft(60);
        // Set after the launch, because entering the game brings its own balance of 1000.
        t.app.game_balance = 5;
        t.press(k.line);
        EXPECT_EQ(t.field("aceTotal_bet"), 4) << k.line;
        for (const char* card : k.staked) EXPECT_EQ(t.c(std::string(card) + ".value_txt").text, "2") << k.line;
        EXPECT_EQ(t.c("ace_balance_txt").text, "1.00");
        t.press(k.line, stage::Event::Secondary);  // the long press gives the line's stakes back
        EXPECT_EQ(t.field("aceTotal_bet"), 0);
    }
}

TEST(SixteenCardBoard, PicksChipsSoundsAndTheirConditions) {
    Terminal t;
    t.launchWithLeft(60);
    t.press("randomPick12");
    int staked = 0;
    // Pose 2 marks a card with a stake. Twelve such cards and a total of 24 together prove twelve
    // different cards with one chip of 2 each, rather than some card picked twice.
    for (const auto& card : games::sixteen_card::table::kCardTable) staked += t.c(card.spot).pose() == 2;
    EXPECT_EQ(staked, 12);
    EXPECT_EQ(t.field("aceTotal_bet"), 24);
    t.press("ace_Clear");
    EXPECT_EQ(t.c("ace_balance_txt").text, "1000.00");
    EXPECT_EQ(t.sounds().back(), "clicksnd");
    // A chip press: its sounds before and after the choice.
    t.press("aceCoin_500");
    const auto s = t.sounds();
    EXPECT_EQ(std::vector<std::string>(s.end() - 2, s.end()), (std::vector<std::string>{"clicksnd", "coin_click_snd"}));
    EXPECT_EQ(t.c("aceCoin_500").pose(), 2);
    EXPECT_EQ(t.c("aceCoin_2").pose(), 1);
    // A refused chip sounds the press alone.
    t.app.game_balance = 100;
    // The 500 chip is still chosen and the balance is now 100, so the card refuses the stake: one
    // more sound, and the total stays at 0.
    const auto before = t.sounds().size();
    t.press("spades_Aking");
    EXPECT_EQ(t.sounds().size(), before + 1);
    EXPECT_EQ(t.field("aceTotal_bet"), 0);
    // Double-up: only above twice the total, and silent when it does nothing.
    t.press("aceCoin_50");
    t.press("spades_Aking");  // 50 on the card, 50 left: not above twice the total
    // Counted after the stake, so that the comparison covers the double-up press alone. Doubling
    // would cost another 50, which the balance could just pay, but the button asks for more than
    // 100.
    const auto quiet = t.sounds().size();
    t.press("ace_DoubleUp");
    EXPECT_EQ(t.sounds().size(), quiet);
    EXPECT_EQ(t.field("aceTotal_bet"), 50);
}

// The first two attempts find 1 on the board, below the minimum of 2, and send nothing. The stake
// survives them, so a second press on the card makes 2 and the third attempt goes out.
TEST(SixteenCardSale, PurchaseByHandReopensTheBoardAndTheRepeatPutsItBack) {
    Terminal t;
    t.launchWithLeft(30);
    t.press("aceCoin_1");
    t.press("hearts_Aace");
    t.press("ace_Buy_btn");
    EXPECT_EQ(t.c("ace_info_txt").text, "Bet must be 2 or more !");
    EXPECT_EQ(t.count("bet"), 0);
    EXPECT_EQ(t.sounds().back(), "clicksnd");
    t.press("ace_Buy_btn");
    t.press("hearts_Aace");
    t.press("ace_Buy_btn");
    ASSERT_EQ(t.count("bet"), 1);
    // While the purchase waits for its reply the board is closed, so the stakes cannot change
    // under it.
    EXPECT_EQ(t.field("ace_buy_send"), true);
    EXPECT_EQ(t.field("ace_bettingOpen"), false);
    t.reply("bet", betAccepted("Z-9"));
    EXPECT_EQ(t.c("ace_info_txt").text, "Your Bet has been Accepted. Id: Z-9");
    // With 30 seconds left the reply reopens an emptied board. After the automatic purchase at 10
    // seconds it stays closed instead.
    EXPECT_EQ(t.field("ace_bettingOpen"), true);
    EXPECT_EQ(t.field("aceTotal_bet"), 0);
    // The total kept for the repeat is the 2 that was on the board, not the 12 in the reply.
    EXPECT_EQ(t.field("ace_previous_total"), 2);
    EXPECT_TRUE(t.played("got_my_ticket"));
    EXPECT_EQ(prints(t), 0);
    t.tap("ace_Repeat");
    EXPECT_EQ(t.field("aceTotal_bet"), 2);
    EXPECT_EQ(t.c("hearts_Aace.value_txt").text, "2");
}

// The refusal's message picks the screen: "Expired" leads to the login, while "Low balance" leads
// to the lobby, which shows the text in its error line.
TEST(SixteenCardSale, RefusedPurchasesLeaveTheGame) {
    {
        Terminal t;
        t.launchWithLeft(30);
        t.press("hearts_Aace");
        t.press("ace_Buy_btn");
        t.reply("bet", Json{{"status", false}, {"msg", "Expired"}});
        EXPECT_EQ(t.screen(), shell::kLoginScreen);
    }
    {
        Terminal t;
        t.launchWithLeft(30);
        t.press("hearts_Aace");
        t.press("ace_Buy_btn");
        t.reply("bet", Json{{"status", false}, {"msg", "Low balance"}});
        EXPECT_EQ(t.screen(), shell::kLobbyScreen);
        EXPECT_EQ(t.c("error_txt").text, "Low balance");
    }
}

TEST(SixteenCardSale, ClaimBoxTakesTheTicketAndKeepsTheBoard) {
    Terminal t;
    t.launchWithLeft(60);
    t.press("ace_Claim_btn");
    EXPECT_EQ(t.c("ace_info_txt").text, "Specify your ticket id");
    EXPECT_EQ(t.sounds().back(), "selectSound");
    // Ten chips of 2 stay on the board through the claim, so that the balance check below can tell
    // the server's credit from what is shown.
    for (int k = 0; k < 10; ++k) t.press("clubs_Aace");  // 20 on the board
    t.c("aceClaim_txt").text = "Z-3";
    t.press("ace_Claim_btn");
    // The box is emptied as the claim is sent, before any reply.
    EXPECT_EQ(t.c("aceClaim_txt").text, "");
    EXPECT_EQ(t.sentField("take", "unique_id"), "Z-3");
    EXPECT_EQ(t.sentField("take", "game_id"), "87");
    t.reply("take", Json{{"status", true}, {"credit", 500}, {"unique_id", "Z-3"}, {"total_won", 15},
                         {"draw_time", "2026-03-05 09:58:30"}, {"bet_time", "2026-03-05 09:57:10"}});
    // The credit of 500 less the 20 still staked. The ticket's own win of 15 is not added again.
    EXPECT_EQ(t.c("ace_balance_txt").text, "480.00");
    EXPECT_EQ(t.c("ace_info_txt").text, "Win Added Successfully");
    EXPECT_EQ(t.c("ace_info_page.info_txt").text, "Win Added Successfully");
    // The message is also written to the info page's line, but the page itself is not opened.
    EXPECT_FALSE(t.c("ace_info_page.info").visible);
    EXPECT_EQ(t.sounds().back(), "got_my_ticket");
    EXPECT_EQ(t.count("gamesummary"), 1);  // the unclaimed list reloads
}

TEST(SixteenCardSale, HistoryServicesWithTheirTextsAndBalances) {
    Terminal t;
    t.launchWithLeft(60);
    t.event("ace_info_btn", stage::Event::Press);
    t.reply("gamesummary", Json{{"status", true},
                                {"data", {{{"game_id", "Z-1"}, {"game_play", 811}, {"play", "12.00"}, {"win", "0"},
                                           {"claim", "No"}, {"result", "13"}, {"double_bonus", 2},
                                           {"draw_time", "2026-03-05 09:58:30"},
                                           {"ticket_time", "2026-03-05 09:57:10"}}}}});
    auto& grid = t.c("ace_info_page.info_gamehistory.history_grid");
    ASSERT_EQ(grid.rows.size(), 1u);
    // The cell joins the label of result code 13 with the bonus multiplier of 2.
    EXPECT_EQ(grid.rows[0].at("ace_historyresult"), "KH - 2X");
    grid.selectedRow = 0;
    for (int k = 0; k < 25; ++k) t.press("clubs_Aace");  // 50 on the board

    // Bet details: the labelled non-zero slots.
    t.press("ace_info_page.info_gamehistory.details_btn");
    // The details and the reprint share one service. This field tells them apart: "1" here, "0"
    // for the printout below.
    EXPECT_EQ(t.sentField("reprint", "details"), "1");
    t.reply("reprint", Json{{"status", true}, {"bet_values", {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}});
    auto& details = t.c("pakkho_betdetails_window.result_grid");
    // Of the sixteen slots the fourteen zeros give no row. Slot 0 is labelled AH and slot 15 KC,
    // so the labels must keep the order of the bet values.
    ASSERT_EQ(details.rows.size(), 2u);
    EXPECT_EQ(details.rows[0].at("ace_betposition"), "AH");
    EXPECT_EQ(details.rows[0].at("ace_betamount"), "10");
    EXPECT_EQ(details.rows[1].at("ace_betposition"), "KC");

    // A reprint with printing off prints nothing and says so.
    t.press("ace_info_page.info_gamehistory.reprint");
    EXPECT_EQ(t.sentField("reprint", "details"), "0");
    t.reply("reprint", Json{{"status", true}, {"unique_id", "Z-1"}, {"bet_values", Json::array({2})},
                            {"draw_time", "a"}, {"bet_time", "b"}, {"total_bet", 2}});
    EXPECT_EQ(t.c("ace_info_page.info_txt").text, "Ticket Reprint Cancelled");
    EXPECT_EQ(prints(t), 0);
    // A refused cancel tells both lines; an accepted one the page's alone.
    t.c("ace_info_txt").text = "before";
    t.press("ace_info_page.info_gamehistory.cancel");
    t.reply("cancelbet", Json{{"status", false}, {"msg", "too late"}});
    EXPECT_EQ(t.c("ace_info_txt").text, "Ticket Cancel failed.");
    EXPECT_EQ(t.c("ace_info_page.info_txt").text, "Ticket Cancel failed.");
    t.c("ace_info_txt").text = "before";
    t.press("ace_info_page.info_gamehistory.cancel");
    t.reply("cancelbet", Json{{"status", true}, {"credit", 900}, {"unique_id", "Z-1"}, {"total_bet", 12},
                              {"draw_time", "x"}, {"cancel_time", "y"}, {"ticket_time", "z"}});
    EXPECT_EQ(t.c("ace_info_page.info_txt").text, "Ticket Cancelled Successfully");
    EXPECT_EQ(t.c("ace_info_txt").text, "before");
    // 900 from the server less the 50 on the board.
    EXPECT_EQ(t.c("ace_balance_txt").text, "850.00");  // the stakes on the board stay off
    EXPECT_EQ(t.sounds().back(), "got_my_ticket");
    // The accepted cancel asks for the list again. It is answered here with no tickets before the
    // next operation.
    ASSERT_EQ(t.count("gamesummary"), 1);
    t.reply("gamesummary", Json{{"status", true}, {"data", Json::array()}});

    // Claim all: the server's credit less the board.
    t.press("ace_info_page.info_gamehistory.allClaim");
    t.reply("claimall", Json{{"status", true}, {"credit", 900}});
    EXPECT_EQ(t.c("ace_balance_txt").text, "850.00");
    EXPECT_EQ(t.c("ace_info_txt").text, "Win Added Successfully");

}

TEST(SixteenCardSale, PrintSwitchFollowsTheSessionAndPrintsWithATimeFix) {
    Terminal t;
    t.launchWithLeft(60);
    // Pose 1 is the switch off, pose 2 on.
    EXPECT_EQ(t.c("ace_print_enable_btn").pose(), 1);
    t.press("ace_print_enable_btn");
    EXPECT_EQ(t.app.print_enabled, true);
    t.press("hearts_Aace");
    t.press("ace_Buy_btn");
    // The running number of time requests, taken just before the reply so that the one more
    // expected below belongs to the printout.
    const int fixes = t.sent("time");
    t.reply("bet", betAccepted("Z-7"));
    EXPECT_EQ(prints(t), 1);
    EXPECT_EQ(t.sent("time"), fixes + 1);  // the time fix after the job started
    // Back in the lobby and in again: still on.
    t.press("close_ace2");
    ASSERT_EQ(t.screen(), shell::kLobbyScreen);
    // The setting is held by the app rather than the game, so a second entry on the same terminal
    // finds it still on.
    t.launchWithLeft(60);
    EXPECT_EQ(t.c("ace_print_enable_btn").pose(), 2);
}

}  // namespace
}  // namespace zi_test
