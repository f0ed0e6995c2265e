// The information page's lists and the printouts of the purchase and the
// sales report.
#include "c52_fixture.h"
#include "games/cards_52/c52_print.h"

namespace c52_test {
namespace {

// Filters the terminal's event log down to the print events, in the order they were logged. An
// event without the key counts as "", so it is skipped. The result holds copies, so a test must
// call this again after a later tap to see new printouts.
std::vector<Json> prints(const Terminal& t) {
    std::vector<Json> out;
    for (auto& e : t.events)
        if (e.value("event", "") == "print") out.push_back(e);
    return out;
}

// Takes the text of each entry in a print event's "lines" array, so tests can compare whole
// printouts without looking at other line properties.
std::vector<std::string> linesOf(const Json& print) {
    std::vector<std::string> lines;
    for (auto& l : print["lines"]) lines.push_back(l["text"]);
    return lines;
}

// Plays of a library sound.
int sounds(const Terminal& t, const std::string& name) {
    int n = 0;
    // The comparison yields 0 or 1, so adding it counts the matches.
    for (auto& e : t.events) n += e.value("event", "") == "sound" && e.value("name", "") == name;
    return n;
}

TEST(Cards52Print, PurchaseTicketLinesByStakeCount) {
    Json stakes = Json::array();
    // Three stakes that add up to the 17.50 total: 5 on code 0, the string "2.50" on code 13 and
    // 10 on code 51. The string checks that stakes arriving as text are handled as well as
    // numbers.
    for (int code = 0; code < 52; ++code) stakes.push_back(code == 0 ? Json(5) : code == 13 ? Json("2.50") : Json(code == 51 ? 10 : 0));
    Json reply{{"bet_details", stakes}, {"draw_time", "D"}, {"bet_time", "B"}, {"total_bet", "17.50"}};
    auto p = games::cards_52::c52PurchaseTicketOf(reply, "bet_details", "ag", 7001);
    // Nine heading lines, then two stakes to a row: three stakes need two rows, 9 + 2 = 11.
    EXPECT_EQ(p.lineCount, 11);
    // The total "17.50" is printed as 17.5, while the stake "2.50" keeps its text. The odd last
    // stake stands alone on its row, and no newline ends the text.
    EXPECT_EQ(p.text,
              "    Velmor Casino \nFor Amusement Only \n Agent     : ag\n Game ID   : 7001\n Game Name : 52 Card \n"
              " Draw Time : D\n Ticket Time : B\n Total Point : 17.5\n Item \tPoint\tItem \tPoint\n"
              "\tAH\t5\tAS\t2.50\n\tKC\t10");
    // With all 52 cards staked the rows are 52 / 2 = 26, and 9 + 26 = 35 lines. An empty list
    // leaves just the nine heading lines.
    for (auto& s : stakes) s = 1;
    reply["bet_details"] = stakes;
    EXPECT_EQ(games::cards_52::c52PurchaseTicketOf(reply, "bet_details", "ag", 1).lineCount, 35);
    reply["bet_details"] = Json::array();
    EXPECT_EQ(games::cards_52::c52PurchaseTicketOf(reply, "bet_details", "ag", 1).lineCount, 9);
}

// An accepted purchase prints its ticket with printing on, then asks the time.
TEST(Cards52Print, AcceptedTicketPrintsAndAsksTheTime) {
    Terminal t;
    // 45 s lies between the clock's own time fixes at 60 and 30, and no second passes in this
    // test, so the one time request counted at the end comes from the purchase.
    t.launchWithLeft(45);
    t.tap("card52_print_enable_btn");
    t.tap("hrt_Q");
    t.tap("card52_Buy_btn");
    Json stakes = Json::array();
    // Code 11 is the queen of hearts, as hearts take codes 0 to 12 starting from the ace. The
    // stake is 2 because no other coin was tapped.
    for (int code = 0; code < 52; ++code) stakes.push_back(code == 11 ? 2 : 0);
    t.reply("bet", Json{{"status", true}, {"unique_id", "Q1"}, {"bet_details", stakes}, {"draw_time", "D"},
                        {"bet_time", "B"}, {"total_bet", 2}});
    auto p = prints(t);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0]["font"], "Arial");
    EXPECT_EQ(p[0]["size"], 8);
    EXPECT_EQ(linesOf(p[0]).back(), "\tQH\t2");
    EXPECT_EQ(t.count("time"), 1);
}

TEST(Cards52Info, ListsFilterAndReport) {
    Terminal t;
    t.launchWithLeft(60);
    t.tap("hrt_5");
    t.tap("card52_info_btn");
    EXPECT_TRUE(t.c("card52_info_page").visible);
    EXPECT_EQ(t.c("card52_info_txt").text, "");
    auto summary = t.take("gamesummary");
    EXPECT_EQ(summary.fields, (std::map<std::string, std::string>{
                                  {"game_id", "96"}, {"dt1", "2026-03-05"}, {"dt2", "2026-03-05"}}));
    // Win and result are passed as Json so that a record can hold a number, a string or an empty
    // string, as the cases below need.
    auto record = [](const char* id, Json win, const char* claim, Json result) {
        return Json{{"game_id", id},  {"game_play", 7000}, {"play", 2},  {"win", win},
                    {"claim", claim}, {"result", result},  {"double_bonus", 1},
                    {"draw_time", "2026-03-05 12:58:00"}, {"ticket_time", "2026-03-05 12:57:00"}};
    };
    const Json tickets{{"status", true},
                       {"data",
                        {record("T1", "5", "No", 0), record("T2", "5", "no", 51), record("T3", "0.00", "No", ""),
                         record("T4", "36", "Yes", 3)}}};
    t.reply("gamesummary", tickets);
    // This reference is kept across the second reply, so the later checks read the refilled rows
    // of the same grid.
    auto& history = t.c("card52_info_page.info_gamehistory.history_grid");
    ASSERT_EQ(history.rows.size(), 4u);
    // Result 0 is a real card, the ace of hearts, and must not be treated like the empty result of
    // T3, which gives an empty label.
    EXPECT_EQ(history.rows[0]["card52_historyresult"], "AH - 1 X");
    EXPECT_EQ(history.rows[1]["card52_historyresult"], "KC - 1 X");
    EXPECT_EQ(history.rows[2]["card52_historyresult"], "");
    // The unclaimed view: win not 0 and claim exactly "No".
    t.tap("card52_info_page.info_gamehistory.unclaimed");
    // The same four records are sent again, so the filtering happens in the terminal: T2 drops out
    // for its lower-case "no", T3 for a win of 0.00 and T4 for "Yes".
    t.reply("gamesummary", tickets);
    ASSERT_EQ(history.rows.size(), 1u);
    EXPECT_EQ(history.rows[0]["card52_history_TicketID"], "T1");

    // The result tab: YYYY/MM/DD, the label and the bonus without a blank.
    t.tap("card52_info_page.result_btn");
    EXPECT_EQ(t.take("drawtime").fields.at("dt"), "2026/03/05");
    t.reply("drawtime", Json{{"status", true},
                             {"data", {{{"drawtime", "2026-03-05 12:58:00"}, {"result", 26}, {"double_bonus", 3}},
                                       {{"drawtime", "2026-03-05 12:56:00"}, {"result", ""}, {"double_bonus", 1}}}}});
    auto& results = t.c("card52_info_page.info_result.result_grid");
    ASSERT_EQ(results.rows.size(), 2u);
    // Code 26 is 2 * 13 + 0: the third suit, diamonds, and its first card, the ace.
    EXPECT_EQ(results.rows[0]["card52result_result"], "AD - 3X");
    EXPECT_EQ(results.rows[1]["card52result_result"], "");
    // Its view button opens the server's result page in the browser.
    t.tap("card52_info_page.info_result.view_result");
    EXPECT_EQ(t.count("drawtime"), 0);
    ASSERT_FALSE(t.events.empty());
    EXPECT_EQ(t.events.back().value("event", ""), "browser");
    EXPECT_EQ(t.events.back().value("url", ""), "http://" + t.app.server_ip + ":8080/resulthistory");

    // The report: nothing loaded, nothing happens; loaded with printing off,
    // the ticket sound and no printout; with printing on, nine lines.
    t.tap("card52_info_page.report_btn");
    // Compared as a difference, so ticket sounds played earlier in the test would not matter.
    const int before = sounds(t, "got_my_ticket");
    t.tap("card52_info_page.info_report.reportPrint");
    EXPECT_EQ(sounds(t, "got_my_ticket"), before);
    t.tap("card52_info_page.info_report.view_result");
    auto report = t.take("report");
    EXPECT_EQ(report.fields.at("dt1"), "2026-03-05");
    // One date carries a time and the other does not: both turn day-first, and the time is kept
    // where there is one. "120.00" is printed as 120.
    t.reply("report", Json{{"status", true}, {"from", "2026-03-01 08:00:00"}, {"to", "2026-03-05"},
                           {"sale_point", "120.00"}, {"win_point", 40}, {"commi_point", 6}, {"ntp_point", 74}});
    auto& row = t.c("card52_info_page.info_report.report_grid").rows.at(0);
    EXPECT_EQ(row["card52_report_date1"], "01/03/2026 08:00:00");
    EXPECT_EQ(row["card52_report_date2"], "05/03/2026");
    t.tap("card52_info_page.info_report.reportPrint");
    EXPECT_EQ(sounds(t, "got_my_ticket"), before + 1);
    EXPECT_TRUE(prints(t).empty());
    t.tap("card52_print_enable_btn");
    t.tap("card52_info_page.info_report.reportPrint");
    auto p = prints(t);
    ASSERT_EQ(p.size(), 1u);
    // Compared character by character, including the NTP line, which has no blank after its colon.
    EXPECT_EQ(linesOf(p[0]), (std::vector<std::string>{"    Velmor Casino ", "For Amusement Only ",
                                                       " Agent       : agent7", " From Date   : 01/03/2026 08:00:00",
                                                       " To Date     : 05/03/2026", " Sale Point  : 120",
                                                       " Win Point   : 40", " Commi Point : 6", " NTP Point   :74"}));

    // Closing the page.
    t.tap("card52_info_page.close_btn");
    EXPECT_FALSE(t.c("card52_info_page").visible);
    // This text differs in capitals and full stop from the "place your bets." shown at launch.
    EXPECT_EQ(t.c("card52_info_txt").text, "place Your Bets");
    // The info button works only while betting is open.
    t.seconds(50);
    // 60 s less 50 leaves 10, the mark at which betting closes, so the tap must return 0.
    EXPECT_EQ(t.tap("card52_info_btn"), 0);
}

}  // namespace
}  // namespace c52_test
