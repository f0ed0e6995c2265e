// Dizur-idi Zoza replayed through the terminal-sim binary: a whole 120-s
// draw second by second (the seconds and their colours, a purchase with its
// printed ticket and time fix, the time fixes at 60 and 30, the close with
// printing on, the result's wait, the 131-frame spin onto the drawn card,
// the win and the restart), and the information page with every
// after-sale operation and printout.
#include <map>

#include "games/cards_52/tests/c52_replies.h"
#include "sim_driver.h"

namespace {

using namespace sim_driver;

// Joins the lines of all print events in the exchange, in order, so two jobs would appear as one
// list. A line without text counts as empty.
std::vector<std::string> printedLines(const Exchange& ex) {
    std::vector<std::string> lines;
    for (const auto& p : ex.matching(Json{{"event", "print"}}))
        for (const auto& l : p["lines"]) lines.push_back(l.value("text", ""));
    return lines;
}

// Builds the full list of 52 stakes, with 0 where nothing is staked. A code is 13 times the suit
// plus the rank, with suits in the order hearts, spades, diamonds, clubs and the ace as rank 0: 11
// is QH, 35 is 10D and 45 is 7C.
Json stakesWith(std::map<int, Json> staked) {
    Json v = Json::array();
    for (int code = 0; code < 52; ++code) v.push_back(staked.count(code) ? staked[code] : Json(0));
    return v;
}

// Time moves only through advance, and each request waits until the test answers it, so the order
// of advances and answers is itself part of the scenario.
TEST(Cards52Scenario, WholeDrawSecondBySecond) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.enter("Zorla_52Cards", c52_test::startReply(0), 13);
    EXPECT_EQ(sim.text("card52_info_txt"), "place your bets.");
    EXPECT_EQ(sim.text("card52DrawTime"), "01:05 PM");
    EXPECT_EQ(sim.text("card52_unique_id_txt"), "7001");
    EXPECT_EQ(sim.get("crd52_numWheel")["rotation"], 142);
    EXPECT_EQ(sim.get("card52Hst1.bonus")["text"], "4x");

    // Printing on; 10 on the queen of hearts and 2 on each king; bought.
    sim.tap("card52_print_enable_btn");
    sim.tap("card52Coin_10");
    sim.tap("hrt_Q");
    sim.tap("card52Coin_2");
    sim.tap("clm_K");
    // The king button stakes all four suits: 10 + 4 x 2 = 18, which leaves 982 of 1000.
    EXPECT_EQ(sim.text("card52_total_bet_txt"), "18");
    EXPECT_EQ(sim.text("card52_balance_txt"), "982.00");
    sim.tap("card52_Buy_btn");
    const Json bet = sim.pendingOf("bet");
    // Q of hearts is code 11; the kings are 12, 25, 38 and 51, thirteen apart.
    const Json staked = stakesWith({{11, 10}, {12, 2}, {25, 2}, {38, 2}, {51, 2}});
    // Compared as text, so the request has to carry all 52 stakes, zeros included, as numbers in
    // code order.
    EXPECT_EQ(fieldOf(bet, "bet_values"), staked.dump());
    EXPECT_EQ(fieldOf(bet, "print_stat"), "2");
    Exchange sold = sim.answer("bet", Json{{"status", true},
                                           {"unique_id", "Z-4"},
                                           {"bet_details", staked},
                                           {"draw_time", "2026-03-05 13:05:00"},
                                           {"bet_time", "2026-03-05 13:03:01"},
                                           {"total_bet", 18}});
    // The stakes are printed two to a line in code order, so the fifth one, KC, stands alone on
    // the last line.
    EXPECT_EQ(printedLines(sold),
              (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ", " Agent     : agent7",
                                        " Game ID   : 7001", " Game Name : 52 Card ",
                                        " Draw Time : 2026-03-05 13:05:00", " Ticket Time : 2026-03-05 13:03:01",
                                        " Total Point : 18", " Item \tPoint\tItem \tPoint", "\tQH\t10\tKH\t2",
                                        "\tKS\t2\tKD\t2", "\tKC\t2"}));
    EXPECT_EQ(sim.text("card52_info_txt"), "Your Bet has been Accepted. Id: Z-4");
    // An assertion that ends the test, since the next step needs this request to answer it.
    ASSERT_EQ(requestsOf(sold, "time").size(), 1u) << "a time fix after the print job";
    // Zero seconds gone puts the timer back to the full 120, so the first advance below shows 119.
    sim.answer("time", Json{{"status", true}, {"seconds", 0}});
    EXPECT_EQ(sim.field("card52_bettingOpen"), true);
    // 1 on the jack of spades stays unbought: printing on buys nothing at 10.
    sim.tap("card52Coin_1");
    sim.tap("spd_J");

    // For each operation, the seconds on the timer when its requests went out.
    std::map<std::string, std::vector<int>> sentAt;
    for (int left = 119; left >= 0; --left) {
        Exchange ex = sim.advance(1000);
        // Below ten the timer shows two digits: 9 is "09", while 10 and 119 stand as they are.
        const std::string shown = left < 10 ? "0" + std::to_string(left) : std::to_string(left);
        EXPECT_EQ(sim.text("card52Timer_txt"), shown);
        // The colour turns at 9, one second after betting closes: at 10 the text is still green.
        EXPECT_EQ(sim.get("card52Timer_txt")["color"], left < 10 ? "#FF0000" : "#00FF00") << left;
        for (const auto& e : ex.events)
            if (e.value("event", "") == "request") sentAt[opOf(e)].push_back(left);
        if (left < 10) EXPECT_EQ(sim.text("card52_info_txt"), "No more bets.") << left;
        // The answer carries the seconds gone, not those left: 60 at 60 and 90 at 30. That agrees
        // with the timer, so the count goes on without a jump.
        if (left == 60 || left == 30) sim.answer("time", Json{{"status", true}, {"seconds", 120 - left}});
        if (left == 10) {
            EXPECT_EQ(sim.field("card52_bettingOpen"), false);
            EXPECT_EQ(sim.get("card52_bonus")["visible"], false);
        }
        // The "wait" makes the game ask again a second later, at 4. That second request stays open
        // until 3, where it gets the real result; hence the {5, 4} expected below.
        if (left == 5) sim.answer("win", R"({"status":"wait"})");
        // Card code 51, a win of 40, bonus 2 and a credit of 1021; each shows up in the checks
        // after the spin, the card as pose 52 because poses count from 1.
        if (left == 3) sim.answer("win", c52_test::winReply(51, 40, 2, 1021));
    }
    EXPECT_EQ(sentAt["time"], (std::vector<int>{60, 30}));
    // Indexing the map makes an empty list when no bet was sent, so this proves that the close
    // bought nothing.
    EXPECT_EQ(sentAt["bet"], std::vector<int>{});
    EXPECT_EQ(sentAt["win"], (std::vector<int>{5, 4}));
    // The unbought stake of 1 is still on the table at zero and goes only with the restart.
    EXPECT_EQ(sim.field("card52Total_bet"), 1);

    // The spin: 131 frames from where the wheels stood; then the restart.
    int elapsed = 0;
    Exchange stop;
    for (; elapsed < 9000; elapsed += 100) {
        // The start request marks the end of the spin, so the loop stops at the first step that
        // brings one.
        stop = sim.advance(100);
        if (!requestsOf(stop, "start").empty()) break;
    }
    // The break skips the loop's own increment, so the last step is added here. If the request
    // never came, this gives 9100 and the upper bound below fails.
    elapsed += 100;
    // 131 frames at 30 a second take about 4367 ms, which steps of 100 ms round up to 4400.
    EXPECT_GT(elapsed, 4300) << "131 frames at 30 a second";
    EXPECT_LE(elapsed, 4500);
    EXPECT_EQ(sim.get("crd52_numWheel")["rotation"], 114);
    EXPECT_EQ(sim.get("crd52_symbWheel")["rotation"], 86);
    EXPECT_EQ(sim.get("card52_bonus")["pose"], 52);
    EXPECT_EQ(sim.get("card52_bonus.bonus")["pose"], 2);
    EXPECT_EQ(sim.text("card52_unique_id_txt"), "7003");
    EXPECT_EQ(sim.text("card52_popup.win_txt"), "40");
    // The win animation stays up until the start request is answered; the same control is checked
    // as hidden after that.
    EXPECT_EQ(sim.get("card52_bnsAnimation2")["visible"], true);
    EXPECT_EQ(sim.text("card52_balance_txt"), "1021.00");
    EXPECT_EQ(sim.field("card52Total_bet"), 0) << "the stakes never bought are dropped";

    sim.answer("start", c52_test::startReply(0));
    EXPECT_EQ(sim.text("card52_info_txt"), "place your bets.");
    EXPECT_EQ(sim.get("card52_bnsAnimation2")["visible"], false);
    sim.tap("card52_Repeat");
    // Repeat brings back the stakes of the bought ticket, 18 in all, and not the 1 that was
    // dropped.
    EXPECT_EQ(sim.text("card52_total_bet_txt"), "18");
}

// Walks through the page in one session. The after-sale buttons work on the selected history row,
// so a row is picked ahead of them, and the list requests they lead to are answered along the way.
TEST(Cards52Scenario, InformationPageAndAfterSale) {
    Sim sim;
    ASSERT_TRUE(sim.started());
    sim.enter("Zorla_52Cards", c52_test::startReply(20), 13);
    sim.tap("card52_print_enable_btn");
    sim.tap("card52_info_btn");
    const Json summary = sim.pendingOf("gamesummary");
    EXPECT_EQ(fieldOf(summary, "dt1"), "2026-03-05");
    EXPECT_EQ(fieldOf(summary, "game_id"), "96");
    // Win, result and bonus are passed as Json because replies mix types: a result may be the
    // number 45 or an empty text.
    auto record = [](const char* id, Json win, const char* claim, Json result, Json bonus) {
        return Json{{"game_id", id},     {"game_play", 7000}, {"play", "4.00"}, {"win", win},
                    {"claim", claim},    {"result", result},  {"double_bonus", bonus},
                    {"draw_time", "2026-03-05 13:03:00"}, {"ticket_time", "2026-03-05 13:02:00"}};
    };
    // The tickets differ in what the unclaimed view looks at: both have claim "No", but Z-1 won 72
    // and Z-2 won 0.
    const Json tickets{{"status", true},
                       {"data", {record("Z-1", "72", "No", 45, 2), record("Z-2", "0", "No", "", "")}}};
    sim.answer("gamesummary", tickets);
    const Json grid = sim.get("card52_info_page.info_gamehistory.history_grid");
    // Ends the test on a wrong count, as the checks below index into the rows.
    ASSERT_EQ(grid["rows"].size(), 2u);
    // Code 45 is 3 x 13 + 6, the seven of clubs, followed by the bonus of 2.
    EXPECT_EQ(grid["rows"][0]["card52_historyresult"], "7C - 2 X");
    // The reply's 24-hour time is shown day first and on a 12-hour clock.
    EXPECT_EQ(grid["rows"][0]["card52_history_draw_Time"], "05/03/2026 1:03:00PM");

    // The claim of the selected row, with its printed claim ticket.
    sim.must(Json{{"cmd", "select"}, {"target", "card52_info_page.info_gamehistory.history_grid"}, {"index", 0}});
    sim.tap("card52_info_page.info_gamehistory.claim");
    EXPECT_EQ(fieldOf(sim.pendingOf("take"), "unique_id"), "Z-1");
    Exchange took = sim.answer("take", Json{{"status", true}, {"credit", 1072}, {"unique_id", "Z-1"},
                                            {"total_won", 72}, {"draw_time", "2026-03-05 13:03:00"},
                                            {"bet_time", "2026-03-05 13:02:00"}});
    EXPECT_EQ(printedLines(took),
              (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ", " Agent     : agent7",
                                        " Game Name : 52 Card ", " Draw Time : 2026-03-05 13:03:00",
                                        " Ticket Time :2026-03-05 13:02:00", " Win Point   : 72"}));
    // The ticket's id is printed as a box, not as a line, so printedLines does not contain it.
    EXPECT_EQ(took.matching(Json{{"event", "print"}})[0]["boxes"][0]["text"], "Z-1");
    // The balance is taken from the reply's credit.
    EXPECT_EQ(sim.text("card52_balance_txt"), "1072.00");
    EXPECT_EQ(sim.text("card52_info_page.info_txt"), "Win Added Successfully");
    // The unclaimed view that follows keeps only a win not 0 with claim "No".
    sim.answer("gamesummary", tickets);
    EXPECT_EQ(sim.get("card52_info_page.info_gamehistory.history_grid")["rows"].size(), 1u);

    // Claim all, refused.
    sim.tap("card52_info_page.info_gamehistory.allClaim");
    sim.answer("claimall", Json{{"status", false}, {"msg", "No Unclaimed Winning Ticket"}});
    // The refusal appears in the game's own info text, unlike the claim's message above, which
    // went to the page's.
    EXPECT_EQ(sim.text("card52_info_txt"), "No Unclaimed Winning Ticket");

    // The reprint with its ticket, then the cancel with its ticket.
    sim.must(Json{{"cmd", "select"}, {"target", "card52_info_page.info_gamehistory.history_grid"}, {"index", 0}});
    sim.tap("card52_info_page.info_gamehistory.reprint");
    // Reprint and bet details use the same operation; details is "0" for the printout and "1" for
    // the window opened further down.
    EXPECT_EQ(fieldOf(sim.pendingOf("reprint"), "details"), "0");
    Exchange again = sim.answer("reprint", Json{{"status", true},
                                                {"unique_id", "Z-1"},
                                                {"bet_values", stakesWith({{45, "4.00"}})},
                                                {"draw_time", "2026-03-05 13:03:00"},
                                                {"bet_time", "2026-03-05 13:02:00"},
                                                {"total_bet", "4.00"}});
    auto lines = printedLines(again);
    // Nine heading lines and one line of stakes. The purchase in the other test had twelve, its
    // five stakes taking three lines.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[3], " Game ID   : 7001");
    // This stake came as the text "4.00" and is printed unchanged, where the numbers of the
    // purchase were printed as 10 and 2.
    EXPECT_EQ(lines[9], "\t7C\t4.00");
    EXPECT_EQ(sim.text("card52_info_page.info_txt"), "Ticket Reprinted Successfully");
    // No new pick is made here: the cancel works on the row selected for the reprint.
    sim.tap("card52_info_page.info_gamehistory.cancel");
    Exchange cancelled = sim.answer("cancelbet", Json{{"status", true}, {"credit", 1076}, {"unique_id", "Z-1"},
                                                      {"draw_time", "2026-03-05 13:05:00"},
                                                      {"cancel_time", "2026-03-05 13:03:30"},
                                                      {"ticket_time", "2026-03-05 13:02:00"}, {"total_bet", 4}});
    EXPECT_EQ(printedLines(cancelled),
              (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ", " Agent : agent7",
                                        " Game Name : 52 Card ", " Draw Time : 2026-03-05 13:05:00",
                                        " Ticket Time : 2026-03-05 13:02:00", " Total Point : 4",
                                        " Cancel Time 2026-03-05 13:03:30", " "}));
    EXPECT_EQ(sim.text("card52_info_page.info_txt"), "Ticket Cancelled Successfully");
    // Both tickets have to be listed again after this, since the select command refuses index 1 in
    // a grid of one row.
    sim.answer("gamesummary", tickets);

    // The bet details of the selected row.
    sim.must(Json{{"cmd", "select"}, {"target", "card52_info_page.info_gamehistory.history_grid"}, {"index", 1}});
    sim.tap("card52_info_page.info_gamehistory.details_btn");
    EXPECT_EQ(fieldOf(sim.pendingOf("reprint"), "details"), "1");
    // Two stakes that are not 0, at codes 0 and 35, so the window shows two rows; 35 is 2 x 13 +
    // 9, the ten of diamonds.
    sim.answer("reprint", Json{{"status", true}, {"bet_values", stakesWith({{0, 5}, {35, 10}})}});
    const Json details = sim.get("card52_betdetails_window.result_grid");
    ASSERT_EQ(details["rows"].size(), 2u);
    EXPECT_EQ(details["rows"][1]["card52_betposition"], "10D");
    sim.tap("card52_betdetails_window.close_btn");

    // The result tab and the report with its printout.
    sim.tap("card52_info_page.result_btn");
    // This request writes the date with slashes, while the history's dt1 above has dashes.
    EXPECT_EQ(fieldOf(sim.pendingOf("drawtime"), "dt"), "2026/03/05");
    sim.answer("drawtime", Json{{"status", true}, {"data", {{{"drawtime", "2026-03-05 13:03:00"}, {"result", "13"},
                                                             {"double_bonus", "1"}}}}});
    // The result came as the text "13", the first code of the second suit: the ace of spades. Here
    // the bonus has no space before its X, unlike in the history grid.
    EXPECT_EQ(sim.get("card52_info_page.info_result.result_grid")["rows"][0]["card52result_result"], "AS - 1X");
    sim.tap("card52_info_page.report_btn");
    sim.tap("card52_info_page.info_report.view_result");
    // The figures agree with each other: 4 - 72 - 0.2 = -68.2.
    sim.answer("report", Json{{"status", true}, {"from", "2026-03-05"}, {"to", "2026-03-05"}, {"sale_point", 4},
                              {"win_point", 72}, {"commi_point", 0.2}, {"ntp_point", -68.2}});
    Exchange report = sim.tap("card52_info_page.info_report.reportPrint");
    // The dates are turned to day first, and the amounts are printed without padding to two
    // decimals.
    EXPECT_EQ(printedLines(report),
              (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ", " Agent       : agent7",
                                        " From Date   : 05/03/2026", " To Date     : 05/03/2026",
                                        " Sale Point  : 4", " Win Point   : 72", " Commi Point : 0.2",
                                        " NTP Point   :-68.2"}));
    sim.tap("card52_info_page.close_btn");
    // Closing the page sets a wording of its own, different from the "place your bets." shown when
    // a draw starts.
    EXPECT_EQ(sim.text("card52_info_txt"), "place Your Bets");
}

}  // namespace
