// The purchase and its outcomes, the after-sale operations with their
// three message places and balance rule, the information page's two
// openers, and the four printouts, byte for byte.
#include "dc_fixture.h"
#include "games/double_chance/dc_print.h"
#include "games/double_chance/dc_rules.h"

namespace dc_test {
namespace {

// Ends right before the total, so each case's items text starts with the total itself, such as
// "15\n". The ticket's unique id appears nowhere in the expected text.
const std::string kHead =
    "Velmor Casino \nFor Amusement Only \n Agent : agent7\n Game ID : 5120\n Game Name : Double Chance timer \n "
    "Draw Time : 2026-03-05 10:01:30\n Ticket Time :2026-03-05 10:00:41\n Total Point : ";

// A line of items holds two pairs, and the pair counter is not reset at a new section. With one
// andar and two bahar stakes, the first bahar pair is the second overall and ends its line, so the
// other bahar pair stands on a line of its own. After an even count the section break shows as an
// empty line, as in the case with two andar digits.
TEST(DoubleChancePrintouts, ThePurchaseTicketCarriesOnePairCounterAcrossItsSections) {
    struct Case {
        const char* what;
        Json andar, bahar, numbers;
        double total;
        std::string items;
        // Checked apart from the text because it is not simply the number of line ends: the ticket
        // without stakes has ten of them and a count of 9.
        int lines;
    };
    const std::vector<Case> cases{
        {"the worked example", stakes(10, {{1, 5}}), stakes(10, {{3, 7}}), stakes(100, {{7, 3}}), 15,
         "15\n \nAndar \nItem\tPoint\tItem\tPoint\n\t1\t5\nBahar \n\t3\t7\n\nDouble \n\t07\t3\n", 17},
        {"numbers only", stakes(10), stakes(10), stakes(100, {{40, 2}, {99, 1}}), 3,
         "3\n Item\tPoint\tItem\tPoint\n\nDouble \n\t40\t2\t99\t1\n\n", 12},
        {"no stake", stakes(10), stakes(10), stakes(100), 0, "0\n Item\tPoint\tItem\tPoint\n\n", 9},
        {"two andar, one bahar", stakes(10, {{0, 1}, {9, 2}}), stakes(10, {{4, 3}}), stakes(100), 6,
         "6\n \nAndar \nItem\tPoint\tItem\tPoint\n\t0\t1\t9\t2\n\nBahar \n\t4\t3\n", 15},
        {"one andar, two bahar", stakes(10, {{2, 1}}), [] {
             // The text stake is put in afterwards, over a numeric array. It must count as a stake
             // of 4 and print like the numbers do.
             Json b = stakes(10, {{1, 3}});
             b[5] = "4";  // a stake sent as text
             return b;
         }(), stakes(100), 8,
         "8\n \nAndar \nItem\tPoint\tItem\tPoint\n\t2\t1\nBahar \n\t1\t3\n\t5\t4\n", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = games::double_chance::dcPurchaseTicketOf(betAccepted("T-1", c.andar, c.bahar, c.numbers, c.total),
                                                               "agent7", 5120);
        EXPECT_EQ(p.text, kHead + c.items);
        EXPECT_EQ(p.lineCount, c.lines);
        // Four stops serve the two item and point pairs that a line can hold.
        EXPECT_EQ(p.tabStops, (std::vector<double>{1, 31, 61, 91}));
    }
    // Every number staked: fifty item lines.
    std::vector<std::pair<std::size_t, double>> all;
    // Two pairs a line make 50 lines from 100 numbers. The numbers-only case above has 12 lines
    // with one item line, so 11 others remain, and 11 + 50 = 61.
    for (std::size_t n = 0; n < 100; ++n) all.emplace_back(n, 1);
    EXPECT_EQ(games::double_chance::dcReprintTicketOf(reprintReply("T-2", stakes(10), stakes(10), stakes(100, all), 100),
                                                      "agent7", 1)
                  .lineCount,
              61);
}

// The slips are compared as whole literals because their spacing and labels differ: the cancel
// slip has "Draw Time : D", the claim slip "Draw Time:D", and both begin with four spaces that the
// purchase ticket lacks. Building them from one shared header would change the bytes.
TEST(DoubleChancePrintouts, CancelClaimAndReport) {
    using namespace games::double_chance;
    // The reply carries the ticket's id, but the slip does not print it. The total keeps its
    // fraction, 12.5.
    const auto cancel = dcCancelTicketOf(Json{{"unique_id", "T-3"}, {"draw_time", "D"}, {"cancel_time", "C"},
                                              {"ticket_time", "T"}, {"total_bet", 12.5}},
                                         "agent7");
    EXPECT_EQ(cancel.text,
              "    Velmor Casino \nFor Amusement Only \n Agent : agent7\n Game Name : Double Chance timer \n "
              "Draw Time : D\n Ticket Time : T\n Total Point : 12.5\n Cancel Time C\n ");
    EXPECT_EQ(cancel.lineCount, 9);
    const auto claim = dcClaimTicketOf(
        Json{{"unique_id", "T-3"}, {"total_won", 90}, {"draw_time", "D"}, {"bet_time", "T"}}, "agent7");
    EXPECT_EQ(claim.text,
              "    Velmor Casino \nFor Amusement Only \n Agent : agent7\n Game Name : Double Chance timer \n "
              "Draw Time:D\n Ticket Time:T\n Win Point90\n ");
    EXPECT_EQ(claim.lineCount, 7);
    EXPECT_FALSE(claim.trailing);
    // The four amounts are handed in ready-made and printed in the order given; here 55 is 100 -
    // 40 - 5. This slip also spells the game name with a small "c" in "chance".
    const auto report = dcSalesReport("agent7", "01/03/2026", "05/03/2026 23:59:59", 100, 40, 5, 55);
    EXPECT_EQ(report.text,
              "    Velmor Casino \nFor Amusement Only \n Agent       : agent7\n Game Name   : Double chance timer \n "
              "From Date        : 01/03/2026\n To Date        : 05/03/2026 23:59:59\n Sale Point  : 100\n "
              "Win Point   : 40\n Commi Point : 5\n NTP Point   :55\n ");
    EXPECT_EQ(report.lineCount, 10);
}

// Each block starts its own terminal, so no stake, ticket or printing switch carries over from one
// outcome to the next.
TEST(DoubleChancePurchase, OnePurchaseInFlightAndItsOutcomes) {
    {
        // Bought at 12 s, answered after the close: the close buys nothing
        // more and the reply does not reopen the board.
        Terminal t;
        t.launchWithLeft(13);
        t.press(t.andar(3));
        t.seconds(1);
        t.tap("double_buy_btn");
        ASSERT_EQ(t.count("bet"), 1);
        // Sending the purchase shuts the board at once, before an answer arrives, which keeps a
        // second purchase from starting meanwhile.
        EXPECT_EQ(t.field("double_bettingOpen"), false);
        EXPECT_EQ(t.info(), "");
        t.seconds(1);  // the close second
        // This looks at requests sent so far, so 1 means that the close added none to the purchase
        // already under way.
        EXPECT_EQ(t.sent("bet"), 1);
        t.reply("bet", betAccepted("T-4", stakes(10, {{3, 1}}), stakes(10), stakes(100), 1));
        EXPECT_EQ(t.field("double_bettingOpen"), false);
        // Acceptance empties the board even after the close, and the ticket's total is kept for a
        // later repeat.
        EXPECT_EQ(t.field("double_total_bet"), 0);
        EXPECT_EQ(t.field("double_previous_total"), 1);
    }
    {
        // Two tickets in one draw: the second is the repeat's; printing on
        // prints it and asks a time fix after the job started.
        Terminal t;
        t.launchWithLeft(60);
        t.tap("triple_print_enable_btn");
        t.press(t.andar(1));
        t.tap("double_buy_btn");
        t.reply("bet", betAccepted("T-5", stakes(10, {{1, 1}}), stakes(10), stakes(100), 1));
        // Unlike the block above, there is still time in the draw, so the accepted purchase opens
        // the board again for a second ticket.
        EXPECT_EQ(t.field("double_bettingOpen"), true);
        t.chip(2);
        t.press(t.point(7));
        t.tap("double_buy_btn");
        // Answers the time request that followed the first ticket's print, so the second print can
        // be seen to ask afresh.
        t.reply("time", Json{{"seconds", 30}});
        // Holds the time requests sent up to now, not the number of prints; the second ticket must
        // raise it by exactly one.
        const int prints = static_cast<int>(t.sent("time"));
        t.reply("bet", betAccepted("T-6", stakes(10), stakes(10), stakes(100, {{7, 2}}), 2));
        EXPECT_EQ(t.info(), "Bet Accepted with id : T-6");
        EXPECT_EQ(t.field("double_previous_total"), 2);
        EXPECT_EQ(t.sent("time"), prints + 1);
        std::size_t printed = 0;
        // The empty default lets events without an "event" entry pass through the count as
        // non-prints.
        for (auto& e : t.events) printed += e.value("event", "") == "print";
        EXPECT_EQ(printed, 2u);
        t.tap("double_previous_btn");
        EXPECT_EQ(t.stakeOf(t.point(7)), "2");
        // The repeat replaces the remembered ticket and does not add to it: digit 1 from T-5 stays
        // unmarked.
        EXPECT_EQ(t.andar(1).pose(), 1);
    }
    {
        // This refusal and the next both carry a false status, and only the message differs.
        // "Expired" ends at the login screen, while "Limit reached" ends at the lobby with the
        // server's words shown there.
        Terminal t;
        t.launchWithLeft(60);
        t.press(t.andar(1));
        t.tap("double_buy_btn");
        t.reply("bet", Json{{"status", false}, {"msg", "Expired"}});
        EXPECT_EQ(t.app.currentScreen(), shell::kLoginScreen);
    }
    {
        Terminal t;
        t.launchWithLeft(60);
        t.press(t.andar(1));
        t.tap("double_buy_btn");
        t.reply("bet", Json{{"status", false}, {"msg", "Limit reached"}});
        EXPECT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
        EXPECT_EQ(t.c("error_txt").text, "Limit reached");
    }
}

// The steps build on each other: the claim needs stakes still unsold, the purchase then makes T-8,
// and the later list, details, reprint and cancel all work on that ticket.
TEST(DoubleChanceAfterSale, ClaimCancelReprintAndDetails) {
    Terminal t;
    t.launchWithLeft(60);
    t.chip(10);
    t.press(t.andar(0));
    t.press(t.andar(1));
    t.press(t.andar(2));
    // The claim box: the server's balance less the 30 on the board.
    t.tap("double_claim_btn");
    EXPECT_EQ(t.info(), "Specify your ticket id");
    t.c("double_claim_txt").text = "T-7";
    t.tap("double_claim_btn");
    auto take = t.take("take");
    EXPECT_EQ(take.fields.at("unique_id"), "T-7");
    EXPECT_EQ(take.fields.at("game_id"), "88");
    t.reply("take", Json{{"status", true}, {"credit", 1000}, {"game_play", 5119}, {"unique_id", "T-7"},
                         {"total_won", 90}, {"draw_time", "D"}, {"bet_time", "T"}});
    // The server's 1000 knows nothing of the three unsold stakes of 10, so the terminal shows 1000
    // - 30 = 970. Showing the credit unchanged would let the player spend those 30 twice.
    EXPECT_EQ(t.balance(), "970");
    EXPECT_EQ(t.info(), "Win Added Successfully");
    // The draw number in the claim's reply replaces the terminal's own, and the purchase below
    // sends it on as the text "5119".
    EXPECT_EQ(t.field("double_gamePlay"), 5119);
    // The take reloads the unclaimed list.
    t.reply("gamesummary", Json{{"status", false}});
    t.tap("double_buy_btn");
    EXPECT_EQ(t.take("bet").fields.at("game_play"), "5119");
    t.reply("bet", betAccepted("T-8", stakes(10, {{0, 10}, {1, 10}, {2, 10}}), stakes(10), stakes(100), 30));

    // The info button: the history tab once betting has closed once.
    t.tap("double_info_btn");
    // The purchase of T-8 shut betting for a moment, and that is enough to bring up the history
    // tab here.
    EXPECT_TRUE(t.c("double_info_page").visible);
    EXPECT_TRUE(t.c("double_info_page.info_gamehistory").visible);
    auto summary = t.take("gamesummary");
    EXPECT_EQ(summary.fields.at("dt1"), "2026-03-05");
    t.reply("gamesummary",
            Json{{"status", true},
                 {"data",
                  {{{"game_id", "T-8"}, {"game_play", 5120}, {"play", 30}, {"win", "0"}, {"claim", "No"},
                    {"result", "7"}, {"double_bonus", 1}, {"draw_time", "2026-03-05 10:01:30"},
                    {"ticket_time", "2026-03-05 10:00:41"}}}}});
    auto& grid = t.c("double_info_page.info_gamehistory.history_grid");
    ASSERT_EQ(grid.rows.size(), 1u);
    // This list leaves the result unpadded and spaces it out, "7 -  1X", while the result tab
    // writes the same draw as "07-1X".
    EXPECT_EQ(grid.rows[0]["double_historyresult"], "7 -  1X");
    // The details, reprint, cancel and claim buttons below need a chosen row to know their ticket.
    grid.selectedRow = 0;

    // Bet details: the andar digits, then the numbers without a leading zero.
    t.tap("double_info_page.info_gamehistory.details_btn");
    // Bet details come through the same "reprint" request as a real reprint, but its reply fills
    // the grid here.
    t.reply("reprint", reprintReply("T-8", stakes(10, {{3, 5}}), stakes(10), stakes(100, {{7, 10}}), 15));
    auto& details = t.c("double_betdetails_window.result_grid");
    // Only staked positions become rows: one digit and one number give two, and the empty bahar
    // section gives none.
    ASSERT_EQ(details.rows.size(), 2u);
    EXPECT_EQ(details.rows[0]["double_betposition"], "Andar : 3");
    EXPECT_EQ(details.rows[0]["double_betamount"], "5");
    EXPECT_EQ(details.rows[1]["double_betposition"], "Doubles : 7");

    // A reprint with printing off prints nothing.
    t.tap("double_info_page.info_gamehistory.reprint");
    EXPECT_EQ(t.count("reprint"), 1);
    t.tap("double_info_page.info_gamehistory.reprint");
    // The first reprint is still unanswered, so the second tap sends nothing.
    EXPECT_EQ(t.count("reprint"), 1);
    t.reply("reprint", reprintReply("T-8", stakes(10), stakes(10), stakes(100), 0));
    EXPECT_EQ(t.c("double_info_page.info_txt").text, "Ticket Reprint Cancelled");  // nothing printed

    // A cancel takes off the stakes standing on the board as a claim does;
    // a refused claim shows the server's words.
    t.press(t.andar(5));
    t.tap("double_info_page.info_gamehistory.cancel");
    t.reply("cancelbet", Json{{"status", true}, {"credit", 1000}, {"unique_id", "T-8"}, {"draw_time", "D"},
                              {"cancel_time", "C"}, {"ticket_time", "T"}, {"total_bet", 30}});
    // The chip is still 10, so the one stake on digit 5 makes it 1000 - 10 = 990.
    EXPECT_EQ(t.balance(), "990");
    // The list's reload empties the message line; the notice keeps the text.
    EXPECT_EQ(t.c("double_info_page.info.info_txt").text, "Ticket Cancelled Successfully");
    // The list was asked for and answered twice before in this test, so this 1 is the new request
    // made by the cancel.
    EXPECT_EQ(t.count("gamesummary"), 1);
    t.tap("double_info_page.info_gamehistory.claim");
    t.reply("take", Json{{"status", false}, {"msg", "Not a winner"}});
    EXPECT_EQ(t.info(), "Not a winner");
    EXPECT_EQ(t.c("double_info_page.info_txt").text, "Not a winner");
    // A refusal must leave the button usable, or no other ticket could be claimed from this page.
    EXPECT_TRUE(t.c("double_info_page.info_gamehistory.claim").armed);

    t.tap("double_info_page.close_btn");
    EXPECT_EQ(t.info(), "Place Your Bets");
}

TEST(DoubleChanceInfo, TheFirstDrawOpensTheResultTabWithTheListBehindIt) {
    Terminal t;
    t.launchWithLeft(60);
    t.tap("double_info_btn");
    EXPECT_TRUE(t.c("double_info_page.info_result").visible);
    EXPECT_FALSE(t.c("double_info_page.info_gamehistory").visible);
    // The history list is requested although its tab is hidden.
    EXPECT_EQ(t.count("gamesummary"), 1);
    EXPECT_EQ(t.c("double_info_page.info_result.select_date").text, "05/03/2026");
    t.tap("double_info_page.info_result.view_result");
    // The same day is written three ways: "05/03/2026" in the date box, slashes with the year
    // first in this request, and dashes in the history request.
    EXPECT_EQ(t.take("drawtime").fields.at("dt"), "2026/03/05");
    t.reply("drawtime", Json{{"status", true},
                             {"data", {{{"drawtime", "2026-03-05 10:00:00"}, {"result", 7}, {"double_bonus", 1}},
                                       {{"drawtime", "2026-03-05 10:01:30"}, {"result", ""}, {"double_bonus", 1}}}}});
    auto& grid = t.c("double_info_page.info_result.result_grid");
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0]["doubleresult_result"], "07-1X");
    // A draw without a result yet stays blank, even though its bonus of 1 is already present.
    EXPECT_EQ(grid.rows[1]["doubleresult_result"], "");
    EXPECT_EQ(games::double_chance::dcResultText(Json(95), Json(3)), "95-3X");
}

}  // namespace
}  // namespace dc_test

namespace dc_test {
namespace {

// One terminal enters the game twice. The printing switch goes from 2 back to 1, while the
// auto-claim switch keeps the 1 it was tapped to.
TEST(DoubleChanceToggles, PrintingIsOffAtEveryEntryAndAutoClaimIsTheTerminals) {
    Terminal t;
    t.launchWithLeft(60);
    t.tap("triple_print_enable_btn");
    t.tap("dbl_autoclaim_enable_btn");
    EXPECT_EQ(t.c("triple_print_enable_btn").pose(), 2);
    EXPECT_EQ(t.c("dbl_autoclaim_enable_btn").pose(), 1);
    t.tap("double_closeGame");
    ASSERT_EQ(t.app.currentScreen(), shell::kLobbyScreen);
    t.launchWithLeft(60);
    EXPECT_EQ(t.c("triple_print_enable_btn").pose(), 1);
    EXPECT_EQ(t.c("dbl_autoclaim_enable_btn").pose(), 1);
    t.press(t.andar(2));
    t.tap("double_buy_btn");
    // The field is "1" although printing is off, so it does not follow the switch; the missing
    // print event below is what shows the switch at work.
    EXPECT_EQ(t.take("bet").fields.at("print_stat"), "1");
    t.reply("bet", betAccepted("T-1", stakes(10, {{2, 1}}), stakes(10), stakes(100), 1));
    for (auto& e : t.events) EXPECT_NE(e.value("event", ""), "print");
}

}  // namespace
}  // namespace dc_test
