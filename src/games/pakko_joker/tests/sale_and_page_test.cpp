// Pakko Joker's purchase and after-sale outcomes, its printouts line by
// line, its toggles and its information page's requests and grids.
#include "games/pakko_joker/pj_rules.h"
#include "pj_fixture.h"

namespace pj_test {
namespace {

const std::string kPage = "joker_info_page.";
// Built from kPage, so it has to stay below it: constants of one file are initialised in the order
// they are written.
const std::string kHistory = kPage + "info_gamehistory.";

// Three separate terminals, so that no stake, message or screen of one case reaches the next: a
// ticket under the minimum, one refused as expired, and one that is sold and printed.
TEST(PakkoJokerSale, PurchaseMinimumExpiryAndPrintedTicket) {
    {
        Terminal t;
        t.launchWithLeft(40);
        t.tap("jokerCoin_1");
        t.tap("hearts_jack");
        t.tap("jokerBuy_btn");
        EXPECT_EQ(t.c("joker_info_txt").text, "Bet must be 2 or more !");
        EXPECT_EQ(t.count("bet"), 0);
        // The refused stake of 1 is kept, so the player can add to it.
        EXPECT_EQ(t.field("jokerTotal_bet"), 1);
    }
    {
        Terminal t;
        t.launchWithLeft(40);
        // Three clubs at the entry chip of 2 make 6, enough to pass the minimum and reach the
        // server. An "Expired" refusal then leads to the login screen, not the lobby.
        t.tap("clubs");  // 2 on each club
        t.tap("jokerBuy_btn");
        t.reply("bet", Json{{"status", false}, {"msg", "Expired"}});
        EXPECT_EQ(t.app.currentScreen(), shell::kLoginScreen);
    }
    Terminal t;
    t.launchWithLeft(30);
    // Printing starts off at each entry, so without this tap the sale would give no print job to
    // check.
    t.tap("joker_print_enable_btn");
    t.tap("jokerCoin_10");
    t.tap("hearts_jack");
    t.tap("jokerCoin_2");
    t.tap("clubs_king");
    t.tap("spades_queen");
    t.tap("jokerBuy_btn");
    // The handler is gone while the purchase waits for its reply, which keeps a second tap from
    // selling the board twice.
    EXPECT_FALSE(t.c("jokerBuy_btn").hasHandler(stage::Event::Press, "joker_buy_ticket_fn"));
    // The stakes mix numbers and strings on purpose: "2" at slot 11 must print and "0" at slot 17
    // must be left out. Slots 7, 11 and 18 hold 10 + 2 + 2 = 14, and "14.00" is printed as 14.
    t.reply("bet", Json{{"status", true},
                        {"unique_id", "T-1"},
                        {"bet_details", {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, "2", 0, 0, 0, 0, 0, "0", 2}},
                        {"draw_time", "2026-03-05 10:01:30"},
                        {"bet_time", "2026-03-05 10:01:02"},
                        {"total_bet", "14.00"}});
    EXPECT_EQ(t.field("joker_bettingOpen"), true);  // 30 s left: an empty board opens again
    EXPECT_EQ(t.field("jokerTotal_bet"), 0);
    ASSERT_EQ(t.prints().size(), 1u);
    // Game ID 812 comes from the start reply, since the bet reply has none. Items go two to a line
    // in slot order, so the third stands alone on the last line.
    EXPECT_EQ(t.prints()[0], std::vector<std::string>({"Velmor Casino ", "For Amusement Only ", " Agent     : agent7",
                                  " Game ID   : 812", " Game Name : Pakko Joker ", " Draw Time :2026-03-05 10:01:30",
                                  " Ticket Time : 2026-03-05 10:01:02", " Total Point : 14",
                                  " Item\tPoint\tItem\tPoint", "\tHrt J\t10\tSpd Q\t2", "\tClb K\t2"}));
    // The print job started: a time fix follows.
    EXPECT_EQ(t.count("time"), 1);
}

// One terminal runs through every after-sale operation with 20 left on the board. Each reply's
// credit is therefore shown less 20, which proves that a new balance does not forget the open
// stakes.
TEST(PakkoJokerSale, TakeClaimAllCancelReprintAndDetails) {
    Terminal t;
    t.launchWithLeft(60);
    t.tap("jokerCoin_10");
    t.tap("hearts_jack");
    t.tap("hearts_jack");  // 20 on the board
    // The claim box: blanks are a ticket id, empty says so.
    t.tap("jokerClaim_btn");
    EXPECT_EQ(t.c("joker_info_txt").text, "Specify your ticket id");
    t.c("jokerClaim_txt").text = "  ";
    t.tap("jokerClaim_btn");
    EXPECT_EQ(t.c("jokerClaim_txt").text, "");
    auto take = t.take("take");
    // The blanks are sent as typed, untrimmed, although the box itself has been emptied by then.
    EXPECT_EQ(take.fields.at("unique_id"), "  ");
    EXPECT_EQ(take.fields.at("game_id"), "86");
    t.reply("take", Json{{"status", true}, {"credit", 500}, {"unique_id", "T-2"}, {"total_won", 15}});
    // 500 credited less the 20 on the board.
    EXPECT_EQ(t.c("joker_balance_txt").text, "480.00");
    EXPECT_EQ(t.c("joker_info_txt").text, "Win Added Successfully");
    // The unclaimed list is reloaded for the page's dates, not set yet.
    EXPECT_EQ(t.take("gamesummary").fields.at("dt1"), "--");
    t.reply("gamesummary", Json{{"status", false}});

    // The page: the history tab with the start-up day, then claim all.
    t.tap("joker_info_btn");
    // Opening the page fills in its dates, so the request that carried "--" a moment ago now
    // carries the start-up day.
    auto summary = t.take("gamesummary");
    EXPECT_EQ(summary.fields.at("dt1"), "2026-03-05");
    // In these rows game_id holds the ticket's id, T-5, while in the requests it holds the game's
    // own number, 86. The play of "20.00" arrives as text and is expected in the grid as the
    // number 20.
    t.reply("gamesummary",
            Json{{"status", true},
                 {"data",
                  {{{"game_id", "T-5"}, {"game_play", 812}, {"play", "20.00"}, {"win", "40.00"}, {"claim", "No"},
                    {"result", 32}, {"double_bonus", 2}, {"draw_time", "2026-03-05 13:07:09"},
                    {"ticket_time", "2026-03-05 13:06:00"}}}}});
    // A reference to the live control, not a copy: the row selected through it further down is the
    // one the page's buttons act on.
    auto& grid = t.c(kHistory + "history_grid");
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0]["joker_historyresult"], "diamond Q -  2X");
    EXPECT_EQ(grid.rows[0]["jokerhistory_play"], 20);
    t.tap(kHistory + "allClaim");
    t.reply("claimall", Json{{"status", true}, {"credit", 900}});
    // 900 less the 20 still staked.
    EXPECT_EQ(t.c("joker_balance_txt").text, "880.00");

    // Cancel, reprint and details of the selected row.
    grid.selectedRow = 0;
    // The ticket id is taken from the selected row, so a row must be selected before cancel,
    // reprint or details is tapped.
    t.tap(kHistory + "cancel");
    auto cancel = t.take("cancelbet");
    EXPECT_EQ(cancel.fields.at("unique_id"), "T-5");
    t.reply("cancelbet", Json{{"status", true}, {"credit", 950}});
    EXPECT_EQ(t.c(kPage + "info.info_txt").text, "Ticket Cancelled Successfully");
    EXPECT_EQ(t.c("joker_balance_txt").text, "930.00");
    // Print was never switched on in this run, so the cancelled ticket leaves no print job.
    EXPECT_EQ(t.prints().size(), 0u);

    t.tap(kHistory + "reprint");
    t.tap(kHistory + "reprint");  // one at a time
    EXPECT_EQ(t.count("reprint"), 1);
    t.reply("reprint", Json{{"status", true}, {"bet_values", Json::array()}});
    EXPECT_EQ(t.c(kPage + "info.info_txt").text, "Ticket Reprint Cancelled");  // printing off: nothing printed

    // Details sends the same reprint request as the reprint button but shows the reply in a
    // window, which is why it works with printing off.
    t.tap(kHistory + "details_btn");
    // Of the nineteen slots only 7 and 18 hold a stake, so the window gets two rows, and the
    // amounts in them are text.
    t.reply("reprint", Json{{"status", true},
                            {"bet_values", {0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}});
    auto& details = t.c("pakkho_betdetails_window.result_grid");
    EXPECT_TRUE(t.c("pakkho_betdetails_window").visible);
    ASSERT_EQ(details.rows.size(), 2u);
    EXPECT_EQ(details.rows[0]["joker_betposition"], "Hrt J");
    EXPECT_EQ(details.rows[1]["joker_betposition"], "Clb K");
    EXPECT_EQ(details.rows[1]["joker_betamount"], "2");
}

// The builders are called directly, without a terminal, and their whole text is compared, so a
// single changed space fails the test.
TEST(PakkoJokerSale, CancelClaimAndReportPrintouts) {
    using namespace games::pakko_joker;
    // One-letter values make it plain which reply field lands on which line of the ticket.
    const auto cancel = pjCancelTicket(Json{{"draw_time", "D"}, {"cancel_time", "C"}, {"ticket_time", "T"},
                                            {"total_bet", "20.00"}},
                                       "ag");
    EXPECT_EQ(cancel.text, "    Velmor Casino \nFor Amusement Only \n Agent : ag\n Game Name : Pakko Joker \n "
                           "Draw Time : D\n Ticket Time : T\n Total Point : 20\n Cancel Time C\n ");
    EXPECT_EQ(cancel.lineCount, 9);
    const auto claim = pjClaimTicket(Json{{"total_won", 15}, {"draw_time", "D"}, {"bet_time", "T"}}, "ag");
    EXPECT_EQ(claim.text, "    Velmor Casino \nFor Amusement Only \n Agent : ag\n Game Name : Pakko Joker \n "
                          "Draw Time:D\n Ticket Time:T\n Win Point15\n ");
    EXPECT_EQ(claim.lineCount, 7);
    // The dates are printed just as they are passed in, and whole amounts lose their decimals: 120
    // stays "120" beside "12.5".
    const auto report = pjSalesReport("ag", "05/03/2026", "06/03/2026", 120, 12.5, 3, 104.5);
    EXPECT_EQ(report.text, "    Velmor Casino \nFor Amusement Only \n Agent       : ag\n Game Name   : Pakko Joker \n "
                           "From Date        : 05/03/2026\n To Date        : 06/03/2026\n Sale Point  : 120\n "
                           "Win Point   : 12.5\n Commi Point : 3\n NTP Point   :104.5\n ");
    EXPECT_EQ(report.lineCount, 10);
    EXPECT_EQ(pjCardLabel(11), "hearts J");
    EXPECT_EQ(pjCardLabel(23), "spade K");
    EXPECT_EQ(pjCardLabel(41), "clubs J");
    // Suit 5 and rank 7 are both unknown, so only the space between them is left.
    EXPECT_EQ(pjCardLabel(57), " ");
    EXPECT_EQ(pjSlotLabel(6), "Kings");
    // The nineteen labels end at slot 18, so 19 is the first slot past them.
    EXPECT_EQ(pjSlotLabel(19), "");
}

TEST(PakkoJokerPage, ResultsTogglesAndTheClosingText) {
    Terminal t;
    // Set before the launch because the toggle takes its pose from this flag on entry. The flag
    // belongs to the terminal, not the game, and the tap below changes it there.
    t.app.autoClaim_enabled = true;
    t.launchWithLeft(60);
    EXPECT_EQ(t.c("card12_autoclaim_enable_btn").pose(), 2);
    t.tap("card12_autoclaim_enable_btn");
    EXPECT_FALSE(t.app.autoClaim_enabled);
    t.tap("joker_print_enable_btn");
    EXPECT_EQ(t.c("joker_print_enable_btn").pose(), 2);

    t.tap("joker_info_btn");
    t.tap(kPage + "result_btn");
    // Typed day first, but sent year first with slashes, as resultDateSeparator asks; the summary
    // and report requests use dashes.
    t.c(kPage + "info_result.select_date").text = "05/03/2026";
    t.tap(kPage + "info_result.view_result");
    auto draws = t.take("drawtime");
    EXPECT_EQ(draws.fields.at("dt"), "2026/03/05");
    EXPECT_EQ(draws.fields.at("game_id"), "86");
    // The second draw has a bonus but an empty result, and its cell must stay empty instead of
    // showing a lone "1X".
    t.reply("drawtime", Json{{"status", true},
                             {"data",
                              {{{"drawtime", "2026-03-05 00:15:00"}, {"result", 32}, {"double_bonus", 2}},
                               {{"drawtime", "2026-03-05 12:00:00"}, {"result", ""}, {"double_bonus", 1}}}}});
    auto& grid = t.c(kPage + "info_result.result_grid");
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0]["jokerresult_result"], "diamond Q - 2X");
    // The date is turned round and AM is added, but the hour stays 00 and is not rewritten as 12.
    EXPECT_EQ(grid.rows[0]["jokerresult_drawTime"], "05/03/2026 00:15:00AM");
    EXPECT_EQ(grid.rows[1]["jokerresult_result"], "");
    t.tap(kPage + "close_btn");
    EXPECT_EQ(t.c("joker_info_txt").text, "Place Your Bets");

    // Printing is off again at the next entry.
    t.tap("joker_closeGame");
    // The same terminal enters again, so the pose seen next comes from the new entry and not from
    // a fresh program.
    t.launchWithLeft(60);
    EXPECT_EQ(t.c("joker_print_enable_btn").pose(), 1);
}

// The report tab: the start-up day in both dates, the request, the grid,
// and the report printed whatever the print toggle.
TEST(PakkoJokerPage, ReportLoadsAndPrintsWithPrintingOff) {
    Terminal t;
    t.launchWithLeft(60);
    t.tap("joker_info_btn");
    // The page opens on its history tab and asks for the list at once; a refusal answers that
    // request before the report tab is used.
    t.reply("gamesummary", Json{{"status", false}});
    t.tap(kPage + "report_btn");
    const std::string report = kPage + "info_report.";
    EXPECT_EQ(t.c(report + "fromDate").text, "05/03/2026");
    t.tap(report + "view_result");
    auto req = t.take("report");
    EXPECT_EQ(req.fields.at("dt1"), "2026-03-05");
    EXPECT_EQ(req.fields.at("game_id"), "86");
    // Only the second date carries a time, and the amounts mix text and numbers. The date part is
    // turned round and the time kept: "05/03/2026 23:59:59".
    t.reply("report", Json{{"status", true}, {"from", "2026-03-05"}, {"to", "2026-03-05 23:59:59"},
                           {"sale_point", "120.00"}, {"win_point", 12.5}, {"commi_point", 3}, {"ntp_point", 104.5}});
    auto& grid = t.c(report + "report_grid");
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0]["joker_report_date2"], "05/03/2026 23:59:59");
    t.tap(report + "reportPrint");
    // The print toggle was never tapped here, yet the report gives a job: it does not depend on
    // the toggle as tickets do.
    ASSERT_EQ(t.prints().size(), 1u);
    // Lines count from 0: two heading lines, agent, game name, from date, then the to date at 5
    // and the sale at 6, where "120.00" has become 120.
    EXPECT_EQ(t.prints()[0][5], " To Date        : 05/03/2026 23:59:59");
    EXPECT_EQ(t.prints()[0][6], " Sale Point  : 120");
}

}  // namespace
}  // namespace pj_test
