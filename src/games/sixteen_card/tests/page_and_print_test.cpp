// The sixteen-card game's information page (its opening as left, its
// result labels, its sounds, its report printed only with printing on) and
// its printouts, byte for byte.
#include "games/sixteen_card/zi_print.h"
#include "games/sixteen_card/zi_rules.h"
#include "zi_fixture.h"

namespace zi_test {
namespace {

namespace zi = games::sixteen_card;

// The test is one long visit to the page, and later checks lean on earlier steps. Each gamesummary
// request is answered before the next press, because the count in the reload loop expects exactly
// one request to be waiting.
TEST(SixteenCardPage, OpensWithItsDatesAsLeftAndTheResultDayPreset) {
    Terminal t;
    // With 60 seconds left, the start reply says that 30 of 90 seconds are gone, so the round is
    // still running.
    t.launchWithLeft(60);
    const std::string h = "ace_info_page.info_gamehistory.";
    // A marker text: the empty line checked below then proves that opening the page cleared it,
    // not that it was empty already.
    t.c("ace_info_txt").text = "x";
    t.event("ace_info_btn", stage::Event::Press);
    EXPECT_TRUE(t.c("ace_info_page").visible);
    EXPECT_EQ(t.c("ace_info_txt").text, "");
    EXPECT_EQ(t.sounds().back(), "clicksnd");
    EXPECT_EQ(t.sentField("gamesummary", "dt1"), "2026-03-05");
    EXPECT_EQ(t.sentField("gamesummary", "game_id"), "87");
    EXPECT_EQ(t.c("ace_info_page.info_result.select_date").text, "05/03/2026");
    t.reply("gamesummary", Json{{"status", true}, {"data", Json::array()}});
    // A range typed in stays through closing and opening again.
    t.c(h + "fromDate").text = "01/03/2026";
    t.press("ace_info_page.close_btn");
    EXPECT_EQ(t.c("ace_info_txt").text, "Place Your Bets");
    t.event("ace_info_btn", stage::Event::Press);
    // The box holds the day first and the request the year first, so the typed 01/03/2026 leaves
    // as 2026-03-01.
    EXPECT_EQ(t.sentField("gamesummary", "dt1"), "2026-03-01");
    t.reply("gamesummary", Json{{"status", true}, {"data", Json::array()}});
    // The history tab puts the start-up day back.
    t.press("ace_info_page.history_btn");
    EXPECT_EQ(t.sounds().back(), "selectSound");
    EXPECT_EQ(t.sentField("gamesummary", "dt1"), "2026-03-05");
    t.reply("gamesummary", Json{{"status", true}, {"data", Json::array()}});
    // Both reload buttons work from the set-up on, and play nothing.
    for (const char* b : {"view_result", "loadvalues_btn"}) {
        // The number of sounds before the press. An unchanged number afterwards shows silence,
        // whatever was played earlier.
        const auto sounds = t.sounds().size();
        t.press(h + b);
        EXPECT_EQ(t.sounds().size(), sounds) << b;
        EXPECT_EQ(t.count("gamesummary"), 1) << b;
        t.reply("gamesummary", Json{{"status", true}, {"data", Json::array()}});
    }
    // The result tab's view asks for the start-up day.
    t.press("ace_info_page.result_btn");
    t.press("ace_info_page.info_result.view_result");
    // The draw-time request separates its date with slashes, as resultDateSeparator in infoRules
    // asks, while gamesummary uses dashes.
    EXPECT_EQ(t.sentField("drawtime", "dt"), "2026/03/05");
    // The first row has a numeric result: 13 is the king of hearts and the bonus 2 gives "KH -
    // 2X". The second has no result yet, so its cell stays empty although its bonus is 1.
    t.reply("drawtime", Json{{"status", true},
                             {"data", {{{"drawtime", "2026-03-05 09:58:30"}, {"result", 13}, {"double_bonus", 2}},
                                       {{"drawtime", "2026-03-05 09:57:00"}, {"result", ""}, {"double_bonus", 1}}}}});
    auto& grid = t.c("ace_info_page.info_result.result_grid");
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0].at("aceresult_result"), "KH - 2X");
    EXPECT_EQ(grid.rows[1].at("aceresult_result"), "");
}

TEST(SixteenCardPage, ATicketWhoseResultIsNoTextLeavesTheListEmpty) {
    Terminal t;
    t.launchWithLeft(60);
    t.event("ace_info_btn", stage::Event::Press);
    // Builds a summary record in which only the result varies, so the type of that value alone
    // decides what the list shows.
    auto row = [](const Json& result) {
        return Json{{"game_id", "Z-1"}, {"game_play", 811}, {"play", 12},  {"win", "0"}, {"claim", "No"},
                    {"result", result}, {"double_bonus", 1}, {"draw_time", "2026-03-05 09:58:30"},
                    {"ticket_time", "2026-03-05 09:57:10"}};
    };
    // One numeric result is enough to drop the whole list, the good row with "13" included, and no
    // message appears. This pins summaryResultIsText in infoRules.
    t.reply("gamesummary", Json{{"status", true}, {"data", {row("13"), row(13)}}});
    EXPECT_TRUE(t.c("ace_info_page.info_gamehistory.history_grid").rows.empty());
    EXPECT_EQ(t.c("ace_info_page.info_txt").text, "");
    t.press("ace_info_page.info_gamehistory.view_result");
    // An empty string is still text, so a ticket without a result keeps its row and both rows are
    // listed.
    t.reply("gamesummary", Json{{"status", true}, {"data", {row("13"), row("")}}});
    EXPECT_EQ(t.c("ace_info_page.info_gamehistory.history_grid").rows.size(), 2u);
}

TEST(SixteenCardPage, ResultLabelsOfTheSixteenCodes) {
    // The history reader is given text and the result-list reader numbers, as their two replies
    // carry them. Both end in the same form of card label, dash and bonus.
    EXPECT_EQ(zi::historyResultText("13", 2), "KH - 2X");
    EXPECT_EQ(zi::historyResultText("1", 1), "AH - 1X");
    EXPECT_EQ(zi::historyResultText("", 1), "");
    EXPECT_EQ(zi::resultListText(52, 3), "KC - 3X");
    EXPECT_EQ(zi::resultListText(2, 1), " - 1X");  // no card of that code
    EXPECT_EQ(zi::labelOfCode(38), "QD");
    // A code outside the card table gives an empty label, not an error.
    EXPECT_EQ(zi::labelOfCode(53), "");
}

TEST(SixteenCardPage, ReportPrintsOnlyWithPrintingOnAndSoundsEitherWay) {
    // A fresh terminal for each setting keeps the sounds and prints of one pass out of the other.
    for (bool printing : {false, true}) {
        Terminal t;
        // Set before the launch, so the game starts with the setting under test.
        t.app.print_enabled = printing;
        t.launchWithLeft(60);
        t.event("ace_info_btn", stage::Event::Press);
        t.press("ace_info_page.report_btn");
        t.press("ace_info_page.info_report.view_result");
        t.reply("report", Json{{"status", true}, {"from", "2026-03-05"}, {"to", "2026-03-05"}, {"sale_point", 120},
                               {"win_point", 40}, {"commi_point", 6}, {"ntp_point", 74}});
        // Only events after this point count, which leaves out the sounds of opening the page and
        // viewing the report.
        const auto before = t.events.size();
        t.tap("ace_info_page.info_report.reportPrint");
        int prints = 0;
        bool ticket = false;
        for (auto i = before; i < t.events.size(); ++i) {
            // The comparison adds 1 for a print event and 0 for any other.
            prints += t.events[i].value("event", "") == "print";
            ticket = ticket || t.events[i].value("name", "") == "got_my_ticket";
        }
        EXPECT_EQ(prints, printing ? 1 : 0);
        EXPECT_TRUE(ticket);
    }
}

// The stakes stand in slot order, four to a suit from the ace: slot 0 is AH, 4 is AS, 12 is AC, 14
// is QC and 15 is KC. Zero stakes, the text "0" in slot 7 among them, get no item.
TEST(SixteenCardPrint, PurchaseTicketLineByLine) {
    const Json reply{{"unique_id", "Z-5"},
                     {"bet_details", {10, 0, 0, 0, 5, 0, 0, "0", 0, 0, 0, 0, 3, 0, 1, 2}},
                     {"draw_time", "2026-03-05 10:01:30"},
                     {"bet_time", "2026-03-05 10:00:20"},
                     {"total_bet", "21.00"}};
    // The draw number 813 is handed over separately and printed as Game ID, since this reply has
    // no such field.
    const auto p = zi::ziPurchaseTicketOf(reply, "bet_details", "agent7", 813);
    // Items run two to a row, so the fifth, KC, stands alone on the last one. The total "21.00" is
    // printed as 21.
    EXPECT_EQ(p.text,
              "    Velmor Casino \nFor Amusement Only \n Agent     : agent7\n Game ID   : 813\n Game Name : ace 16 \n "
              "Draw Time : 2026-03-05 10:01:30\n Ticket Time : 2026-03-05 10:00:20\n Total Point : 21\n "
              "Item \tPoint\tItem \tPoint\n\tAH\t10\tAS\t5\n\tAC\t3\tQC\t1\n\tKC\t2\n");
    EXPECT_EQ(p.lineCount, 12);
    EXPECT_FALSE(p.trailing);
}

TEST(SixteenCardPrint, CancelClaimAndReport) {
    const auto cancel = zi::ziCancelTicketOf(Json{{"unique_id", "Z-5"}, {"draw_time", "d"}, {"cancel_time", "c"},
                                                  {"ticket_time", "t"}, {"total_bet", 12}},
                                             "agent7");
    // The labels here are not padded as on the purchase ticket, and Cancel Time has no colon.
    // These are literal layouts, so a tidied space fails the test.
    EXPECT_EQ(cancel.text,
              "    Velmor Casino \nFor Amusement Only \n Agent : agent7\n Game Name : ace 16 \n Draw Time : d\n "
              "Ticket Time : t\n Total Point : 12\n Cancel Time c\n ");
    EXPECT_EQ(cancel.lineCount, 9);
    const auto claim = zi::ziClaimTicketOf(
        Json{{"unique_id", "Z-5"}, {"total_won", 15}, {"draw_time", "d"}, {"bet_time", "t"}}, "agent7");
    EXPECT_EQ(claim.text,
              "    Velmor Casino \nFor Amusement Only \n Agent     : agent7\n Game Name : ace 16 \n Draw Time : d\n "
              "Ticket Time :t\n Win Point   : 15\n ");
    EXPECT_EQ(claim.lineCount, 7);
    // The ticket id travels beside the text, not in it. The purchase ticket above leaves this
    // field empty.
    EXPECT_EQ(claim.trailing, "Z-5");
    const auto report = zi::ziSalesReport(
        {.agent = "agent7", .from = "05/03/2026", .to = "06/03/2026", .sale = 120, .win = 40.5, .commission = 6, .ntp = 73.5});
    // Whole amounts print without decimals and 40.5 keeps its fraction. The dates appear exactly
    // as handed in.
    EXPECT_EQ(report.text,
              "    Velmor Casino \nFor Amusement Only \n Agent       : agent7\n From Date   : 05/03/2026\n "
              "To Date     : 06/03/2026\n Sale Point  : 120\n Win Point   : 40.5\n Commi Point : 6\n "
              "NTP Point   : 73.5\n ");
    EXPECT_EQ(report.lineCount, 9);
}

}  // namespace
}  // namespace zi_test
