// The printouts byte for byte: Vidada Zuradi's literal tables, and the
// shared builders with the shapes the other printing games use.
#include "games/common/printouts.h"
#include "games/single_chance/sc_print.h"

#include <gtest/gtest.h>

namespace games::common {
namespace {

using core::Json;
namespace sc = games::single_chance;

// Cuts the text to the lines that are counted for print. The smaller of the two numbers is taken
// because resizing to a larger count would add empty lines the text does not have.
std::vector<std::string> printed(const Printout& p) {
    auto all = splitLines(p.text);
    all.resize(std::min<std::size_t>(all.size(), static_cast<std::size_t>(p.lineCount)));
    return all;
}

// Most lines end with a newline and a blank, so the blank opens the next line. The last one passes
// its blank on to "Total Point", which follows in the text.
const std::string kHead =
    "Velmor Casino \n"
    "For Amusement Only \n "
    "Agent     : ag7\n "
    "Game ID   : 4471\n "
    "Game Name : Marlix timer \n "
    "Draw Time :2026-03-05 18:15:00\n "
    "Ticket Time : 2026-03-05 18:13:59\n ";

TEST(ScPurchaseTicket, BuildsTheTextAndCountOfEachStakePattern) {
    struct Case {
        Json stakes;
        std::string total;
        double totalValue;
        std::string items;
        int count;
    };
    // A stake's index is its item number, and zero stakes are skipped, given as number or as text.
    // Two items share a line. The count is nine heading lines plus the item lines: two items give
    // 10, three give 11, all ten give 14 and none gives 9.
    const Case cases[] = {
        {Json::array({0, 0, 0, 10, 0, 0, 0, 5, 0, 0}), "15", 15, "\t3\t10\t7\t5\n", 10},
        {Json::array({2, 0, 0, 10, 0, 0, 0, 5, 0, 0}), "17", 17, "\t0\t2\t3\t10\n\t7\t5", 11},
        {Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "55", 55,
         "\t0\t1\t1\t2\n\t2\t3\t3\t4\n\t4\t5\t5\t6\n\t6\t7\t7\t8\n\t8\t9\t9\t10\n", 14},
        {Json::array({0, "0", 0, 0, 0, 0, 0, 0, 0, 0}), "0", 0, "", 9},
        {Json::array({"0", 0, "12.5", 0, 0, 0, 0, 0, 0, 0}), "12.5", 12.5, "\t2\t12.5", 10},
    };
    for (const auto& c : cases) {
        auto p = sc::scPurchaseTicket("ag7", 4471, c.stakes, "2026-03-05 18:15:00", "2026-03-05 18:13:59",
                                      c.totalValue);
        EXPECT_EQ(p.text, kHead + "Total Point : " + c.total + "\n " + "Item\tPoint\tItem\tPoint\n" + c.items + "\n")
            << c.stakes.dump();
        EXPECT_EQ(p.lineCount, c.count) << c.stakes.dump();
        EXPECT_EQ(p.tabStops, (std::vector<double>{1, 31, 61, 91}));
        EXPECT_FALSE(p.trailing);
    }
}

TEST(ScPurchaseTicket, PrintsTheHeadingsTheHeaderAndEveryItemLineAndNoTicketId) {
    // The total comes as the text "35.00" and prints as 35. The ticket id is in the reply only so
    // that the last check can show it reaches no printed line.
    Json reply = {{"unique_id", "TK-88120"}, {"play_details", {0, 0, 0, 10, 0, 0, 0, 5, 0, 20}},
                  {"draw_time", "2026-03-05 18:15:00"}, {"bet_time", "2026-03-05 18:13:59"}, {"total_bet", "35.00"}};
    auto lines = printed(sc::scPurchaseTicketOf(reply, "ag7", 4471));
    const std::vector<std::string> expected = {
        "Velmor Casino ",
        "For Amusement Only ",
        " Agent     : ag7",
        " Game ID   : 4471",
        " Game Name : Marlix timer ",
        " Draw Time :2026-03-05 18:15:00",
        " Ticket Time : 2026-03-05 18:13:59",
        " Total Point : 35",
        " Item\tPoint\tItem\tPoint",
        "\t3\t10\t7\t5",
        "\t9\t20",
    };
    EXPECT_EQ(lines, expected);
    for (auto& l : lines) EXPECT_EQ(l.find("TK-88120"), std::string::npos);
}

TEST(ScPrintouts, CancelClaimAndReportLinesAreExact) {
    auto cancel = sc::scCancelTicketOf({{"unique_id", "TK-1"}, {"draw_time", "2026-03-05 18:15:00"},
                                        {"cancel_time", "2026-03-05 18:14:02"},
                                        {"ticket_time", "2026-03-05 18:13:59"}, {"total_bet", 25}},
                                       "ag7");
    // Eight lines carry text; the ninth is the single blank after the last newline, which this
    // count includes.
    EXPECT_EQ(cancel.lineCount, 9);
    EXPECT_EQ(printed(cancel), (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ", " Agent : ag7",
                                                         " Game Name : Marlix timer ", " Draw Time :2026-03-05 18:15:00",
                                                         " Ticket Time : 2026-03-05 18:13:59", " Total Point : 25",
                                                         " Cancel Time 2026-03-05 18:14:02", " "}));

    auto claim = sc::scClaimTicketOf({{"unique_id", "TK-1"}, {"total_won", "180.50"},
                                      {"draw_time", "2026-03-05 18:15:00"}, {"bet_time", "2026-03-05 18:13:59"}},
                                     "ag7");
    // The claim text ends in a blank as well, but here it is left out of the count: seven lines,
    // the last being the win. The sales report does the same with its ten.
    EXPECT_EQ(claim.lineCount, 7);
    EXPECT_FALSE(claim.trailing);
    EXPECT_EQ(claim.text, "    Velmor Casino \nFor Amusement Only \n Agent : ag7\n Game Name : Marlix timer \n "
                          "Draw Time:2026-03-05 18:15:00\n Ticket Time:2026-03-05 18:13:59\n Win Point180.5\n ");

    auto report = sc::scSalesReport("ag7", "01/03/2026", "05/03/2026 23:59:59", 1200, 800.5, 60, 339.5);
    EXPECT_EQ(report.lineCount, 10);
    EXPECT_EQ(report.text,
              "    Velmor Casino \nFor Amusement Only \n Agent       : ag7\n Game Name   : Marlix timer \n "
              "From Date        : 01/03/2026\n To Date        : 05/03/2026 23:59:59\n Sale Point  : 1200\n "
              "Win Point   : 800.5\n Commi Point : 60\n NTP Point   :339.5\n ");
    EXPECT_EQ(printed(report).back(), " NTP Point   :339.5");
}

// The shapes of the other printing games: sections with one line counter,
// one item to a line, a report without a game line, a claim with the ticket
// id below.
PurchaseTicketLayout otherGameLayout(const std::string& gameName, const std::string& itemHeader) {
    PurchaseTicketLayout l;
    l.casino = "Velmor Casino \n";
    l.notice = "For Amusement Only \n ";
    l.agent = "Agent : ";
    l.gameName = "Game Name : " + gameName + " \n ";
    l.drawTime = "Draw Time : ";
    l.ticketTime = "Ticket Time :";
    l.total = "Total Point : ";
    l.itemHeader = itemHeader;
    return l;
}

TEST(SharedPrintouts, SectionsShareOneLineCounter) {
    PurchaseTicketLayout l = otherGameLayout("Double Chance timer", "Item\tPoint\tItem\tPoint\n");
    l.drawNumber = "Game ID : ";
    PurchaseTicketValues v{"name", "n", "d", "t", 15};
    // Builds one section from a heading and its label and stake pairs.
    auto section = [](std::string heading, std::vector<std::pair<std::string, int>> items) {
        StakeSection s{std::move(heading), {}};
        for (auto& [label, stake] : items) s.items.push_back({label, stake});
        return s;
    };
    auto p = purchaseTicketPrintout(l, v,
                                    {section("\nAndar \n", {{"0", 0}, {"1", 5}}), section("\nBahar \n", {{"3", 7}}),
                                     section("\nDouble \n", {{"06", 0}, {"07", 3}})});
    // The item counter runs on across sections. Andar's item is the first of a pair and leaves its
    // line open, so Bahar's heading newline only ends it. Bahar's item is the second and closes
    // its line, so the newline before "Double" makes an empty line, which is counted too. The
    // column header is printed once, below the first heading.
    EXPECT_EQ(p.lineCount, 17);
    EXPECT_EQ(printed(p), (std::vector<std::string>{"Velmor Casino ", "For Amusement Only ", " Agent : name",
                                                    " Game ID : n", " Game Name : Double Chance timer ",
                                                    " Draw Time : d", " Ticket Time :t", " Total Point : 15", " ",
                                                    "Andar ", "Item\tPoint\tItem\tPoint", "\t1\t5", "Bahar ",
                                                    "\t3\t7", "", "Double ", "\t07\t3"}));
    // No stake at all: nine lines, the header last, no section heading.
    auto empty = purchaseTicketPrintout(l, v, {section("\nAndar \n", {{"0", 0}}), section("\nBahar \n", {})});
    EXPECT_EQ(empty.lineCount, 9);
    EXPECT_EQ(printed(empty).back(), " Item\tPoint\tItem\tPoint");
}

TEST(SharedPrintouts, OneItemToALineWithoutADrawCounter) {
    PurchaseTicketLayout l = otherGameLayout("Roulette Timer", "Item\tPoint\n");
    // Each item now ends its own line, so two tab stops are enough.
    l.itemsPerLine = 1;
    l.closingNewline = false;
    l.tabStops = {1, 61};
    auto p = purchaseTicketPrintout(l, {"a", "", "d", "t", 15}, {{"", {{"17", 10}, {"Odd", 0}, {"Red", 5}}}});
    // Seven heading lines without the draw number, the column header, then 17 and Red. Odd has no
    // stake and takes no line.
    EXPECT_EQ(p.lineCount, 10);
    EXPECT_EQ(p.tabStops, (std::vector<double>{1, 61}));
    auto lines = printed(p);
    EXPECT_EQ(lines[7], " Item\tPoint");
    EXPECT_EQ(lines[8], "\t17\t10");
    EXPECT_EQ(lines[9], "\tRed\t5");
}

TEST(SharedPrintouts, ReportWithoutGameLineAndWithOperatorPointsAndClaimWithIdBelow) {
    SalesReportLayout r;
    r.casino = "    Velmor Casino \n";
    r.notice = "For Amusement Only \n ";
    r.agent = "Agent       : ";
    r.from = "From Date   : ";
    r.to = "To Date     : ";
    r.sale = "Sale Point  : ";
    r.win = "Win Point   : ";
    r.commission = "Commi Point : ";
    r.ntp = "NTP Point   :";
    // The last value is the operator's points. With no label set in the layout no line is made for
    // it, so the count is nine; setting the label below makes it ten.
    auto nine = salesReportPrintout(r, {"a", "f", "t", 1, 2, 3, 4, 0});
    EXPECT_EQ(nine.lineCount, 9);
    EXPECT_EQ(printed(nine).back(), " NTP Point   :4");
    r.operatorPoints = "Operator Point   :";
    auto ten = salesReportPrintout(r, {"a", "f", "t", 1, 2, 3, 4, 5});
    EXPECT_EQ(ten.lineCount, 10);
    EXPECT_EQ(printed(ten).back(), " Operator Point   :5");

    ClaimTicketLayout c = sc::scClaimLayout();
    // The id goes into the trailing text rather than among the counted lines, and the layout then
    // sets it in a box of its own. The claim has seven lines, so that box stands at 60 + 7 * 10 =
    // 130.
    c.ticketIdBelow = true;
    auto claim = claimTicketPrintout(c, {"a", "TK-5", "d", "t", 250});
    ASSERT_TRUE(claim.trailing);
    EXPECT_EQ(*claim.trailing, "TK-5");
    auto job = layoutPrintout(claim, 800);
    ASSERT_EQ(job.boxes.size(), 1u);
    EXPECT_EQ(job.boxes[0].y, 130);
}

}  // namespace
}  // namespace games::common
