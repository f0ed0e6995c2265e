// Vidada Zuradi's information page, after-sale operations and printouts
// through the whole terminal: the simulated platform, the shell and the
// game, at virtual time.
#include "games/single_chance/tests/sc_fixture.h"

namespace sc_test {
namespace {

// Parallel arrays: index i across the lists describes one ticket. Index 0 is T-1, with 10 played,
// 90 won and still unclaimed; index 1 is T-2, with 5 played and nothing won. A row picked in the
// history grid stands for the same index here.
const Json kTickets = {{"status", true},
                       {"game_id", {"T-1", "T-2"}},
                       {"game_play", {4410, 4410}},
                       {"play", {10, 5}},
                       {"win", {"90", "0"}},
                       {"claim", {"No", "No"}},
                       {"result", {"3", "3"}},
                       {"double_bonus", {1, 1}},
                       {"draw_time", {"2026-03-05 09:58:30", "2026-03-05 09:58:30"}},
                       {"ticket_time", {"2026-03-05 09:58:00", "2026-03-05 09:58:10"}}};

// Collects every print job since the terminal was made, oldest first, so a second job shows up as
// index 1 and an empty result proves that nothing was printed at all.
std::vector<Json> prints(const Terminal& t) {
    std::vector<Json> out;
    for (auto& e : t.events)
        if (e.value("event", "") == "print") out.push_back(e);
    return out;
}

// One visit told in order, where each step builds on the last: the 5 points staked at the start
// stay on the board throughout, so every balance the server sends afterwards is shown 5 lower.
TEST(SingleChanceInfo, HistoryCancelClaimAndReprintThroughTheTerminal) {
    Terminal t;
    t.launchWithLeft(60);
    ASSERT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
    // 5 points standing on the board.
    t.tap("fortune_coin_5");
    // The stake leaves the shown balance at once, before any purchase is sent: 1000 less 5 gives
    // 995.00.
    t.tap("fortune_bet3");
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "995.00");

    // The info button opens the history tab on the start-up day.
    t.tap("fortune_info_btn");
    EXPECT_TRUE(t.c("fortune_info_page").visible);
    auto summary = t.take("gamesummary");
    EXPECT_EQ(summary.fields.at("game_id"), "85");
    EXPECT_EQ(summary.fields.at("dt1"), "2026-03-05");
    EXPECT_EQ(summary.fields.count("uid"), 0u);
    t.reply("gamesummary", kTickets);
    auto& grid = t.c("fortune_info_page.info_gamehistory.history_grid");
    ASSERT_EQ(grid.rows.size(), 2u);
    // The server's year-first, 24-hour time is shown day first, on a 12-hour clock with AM joined
    // to the seconds.
    EXPECT_EQ(grid.rows[0]["history_draw_Time"], "05/03/2026 09:58:30AM");

    // Cancel the selected ticket: the server's balance less the board.
    grid.selectedRow = 1;
    t.tap("fortune_info_page.info_gamehistory.cancel");
    auto cancel = t.take("cancelbet");
    EXPECT_EQ(cancel.fields.at("uid"), "17");
    EXPECT_EQ(cancel.fields.at("unique_id"), "T-2");
    EXPECT_EQ(cancel.fields.at("dev"), "2");
    t.reply("cancelbet", Json{{"status", true}, {"balance", 1005}, {"unique_id", "T-2"},
                              {"draw_time", "2026-03-05 09:58:30"}, {"cancel_time", "2026-03-05 09:58:20"},
                              {"ticket_time", "2026-03-05 09:58:10"}, {"total_bet", 5}});
    // The reply's 1005 is the server's figure, which knows nothing of the unsent stake: 1005 less
    // the 5 on the board shows 1000.00.
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "1000.00");
    EXPECT_EQ(t.c("fortune_info_page.info_txt").text, "Ticket Cancelled Successfully");
    // An accepted cancel asks for the list again, and that request has to be answered below before
    // the next steps.
    EXPECT_EQ(t.count("gamesummary"), 1);
    EXPECT_TRUE(prints(t).empty());  // printing is off
    t.reply("gamesummary", kTickets);

    // Printing on: a claim from the claim box prints the claim ticket.
    t.tap("fortune_print_enable_btn");
    ASSERT_TRUE(t.game().printOn());
    t.c("claim_txt").text = "T-1";
    t.tap("claim_btn");
    EXPECT_EQ(t.c("claim_txt").text, "");
    EXPECT_EQ(t.take("take").fields.at("unique_id"), "T-1");
    t.reply("take", Json{{"status", true}, {"balance", 1095}, {"unique_id", "T-1"}, {"total_won", 90},
                         {"draw_time", "2026-03-05 09:58:30"}, {"bet_time", "2026-03-05 09:58:00"}});
    // 1095 from the server less the 5 still on the board.
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "1090.00");
    EXPECT_EQ(t.c("fortune_info_txt").text, "Win Added Successfully");
    auto p = prints(t);
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0]["lines"].size(), 7u);
    EXPECT_EQ(p[0]["lines"][0]["text"], "    Velmor Casino ");
    EXPECT_EQ(p[0]["lines"][2]["text"], " Agent : agent7");
    EXPECT_EQ(p[0]["lines"][6]["text"], " Win Point90");
    EXPECT_EQ(p[0]["lines"][6]["y"], 120);
    t.reply("gamesummary", kTickets);

    // Printing off again: a reprint still prints, with the draw on screen now.
    t.tap("fortune_print_enable_btn");
    // Row 0 is T-1. The print switch is off here, which stops purchase, cancel and claim tickets
    // but not a reprint.
    grid.selectedRow = 0;
    t.tap("fortune_info_page.info_gamehistory.reprint");
    EXPECT_EQ(t.count("reprint"), 1);
    t.tap("fortune_info_page.info_gamehistory.reprint");
    EXPECT_EQ(t.count("reprint"), 1);  // one at a time
    t.reply("reprint", Json{{"status", true}, {"unique_id", "T-1"}, {"play_details", {0, 0, 0, 10, 0, 0, 0, 0, 0, 0}},
                            {"draw_time", "2026-03-05 09:58:30"}, {"bet_time", "2026-03-05 09:58:00"},
                            {"total_bet", 10}});
    p = prints(t);
    ASSERT_EQ(p.size(), 2u);
    ASSERT_EQ(p[1]["lines"].size(), 10u);
    // The listed ticket belongs to draw 4410 and the reprint reply carries no draw number, so 4411
    // can only come from the game's current draw.
    EXPECT_EQ(p[1]["lines"][3]["text"], " Game ID   : 4411");
    // Only staked positions get a line: play_details holds 10 at index 3 and zeros elsewhere, so
    // the tenth and last line reads 3 and 10.
    EXPECT_EQ(p[1]["lines"][9]["text"], "\t3\t10");
    EXPECT_EQ(t.c("fortune_info_page.info_txt").text, "Ticket Reprinted Successfully");
    // A reprint moves no money, so the balance stays where the claim left it.
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "1090.00");

    // Closing the page.
    t.tap("fortune_info_page.close_btn");
    EXPECT_FALSE(t.c("fortune_info_page").visible);
    EXPECT_EQ(t.c("fortune_info_txt").text, "Place Your Bets.");
}

// The same printer failure is tried on two operations, because each treats it differently: a claim
// stays in the game, while a reprint goes to the lobby. The last part checks that a reply arriving
// after the exit cannot touch the session.
TEST(SingleChanceInfo, AReplyAfterLeavingChangesNothingAndAFailedPrintClosesOnlyOnOtherErrors) {
    Terminal t;
    t.launchWithLeft(60);
    t.tap("fortune_info_btn");
    t.reply("gamesummary", kTickets);
    auto& grid = t.c("fortune_info_page.info_gamehistory.history_grid");
    grid.selectedRow = 0;
    t.tap("fortune_info_page.info_gamehistory.claim");
    ASSERT_EQ(t.count("take"), 1);
    // A page that cannot be added: the claim stands, the game stays.
    t.tap("fortune_print_enable_btn");
    // Set after the claim was sent but before its reply, as the print switch was: both matter only
    // when the reply brings the ticket to print.
    t.sim.setPrinterMode(platform::sim::PrinterMode::PageError);
    t.reply("take", Json{{"status", true}, {"balance", 1090}, {"unique_id", "T-1"}, {"total_won", 90},
                         {"draw_time", "2026-03-05 09:58:30"}, {"bet_time", "2026-03-05 09:58:00"}});
    EXPECT_EQ(t.app.currentScreen(), shell::kSingleChanceScreen);
    // Nothing is staked in this test, so the server's 1090 is shown unreduced.
    EXPECT_EQ(t.c("fortuneBalance_txt").text, "1090.00");
    t.reply("gamesummary", kTickets);

    // A reprint whose page cannot be added leaves the game.
    grid.selectedRow = 0;
    t.tap("fortune_info_page.info_gamehistory.reprint");
    t.reply("reprint", Json{{"status", true}, {"unique_id", "T-1"}, {"play_details", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                            {"draw_time", "d"}, {"bet_time", "b"}, {"total_bet", 1}});
    EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);

    // Back in, a cancel whose reply comes after leaving is dropped.
    if (t.count("credit")) t.reply("credit", Json{{"status", true}, {"credit", 1090}});
    // A second visit in the same session, which also shows that leaving through a failed print
    // does not keep the game from being entered again.
    t.launchWithLeft(60);
    t.tap("fortune_info_btn");
    t.reply("gamesummary", kTickets);
    t.c("fortune_info_page.info_gamehistory.history_grid").selectedRow = 0;
    t.tap("fortune_info_page.info_gamehistory.cancel");
    ASSERT_EQ(t.count("cancelbet"), 1);
    t.tap("fortune_exit_btn");
    ASSERT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    // Read after the exit, so that anything the exit itself did to the balance is already in it.
    // The late reply's 5000 is far from that value and would show if it were applied.
    double before = t.app.game_balance;
    t.reply("cancelbet", Json{{"status", true}, {"balance", 5000}});
    EXPECT_EQ(t.app.game_balance, before);
}

// Entered with 15 s left, the board is open for 5 s, and the controls are then tried at 10 s, once
// betting has closed.
TEST(SingleChanceInfo, TheBoardCloseDisarmsHistoryClaimCancelAndTheInfoButton) {
    Terminal t;
    t.launchWithLeft(15);
    t.tap("fortune_info_btn");
    t.reply("gamesummary", kTickets);
    // A row is selected so that the claim and cancel below cannot be ignored merely for want of a
    // ticket.
    t.c("fortune_info_page.info_gamehistory.history_grid").selectedRow = 0;
    t.seconds(5);  // 10 left: betting closes
    t.tap("fortune_info_page.info_gamehistory.claim");
    t.tap("fortune_info_page.info_gamehistory.cancel");
    t.tap("fortune_info_btn");
    // Counts cannot be negative, so a sum of 0 means that none of the three was sent. The list
    // request from opening the page was answered above and no longer counts.
    EXPECT_EQ(t.count("take") + t.count("cancelbet") + t.count("gamesummary"), 0);
    // Claim all and reprint work at any time.
    t.tap("fortune_info_page.info_gamehistory.allClaim");
    t.tap("fortune_info_page.info_gamehistory.reprint");
    EXPECT_EQ(t.count("claimall"), 1);
    EXPECT_EQ(t.count("reprint"), 1);
}

}  // namespace
}  // namespace sc_test
