// The information page as Vidada Zuradi wires it: requests, grids, formats,
// the unclaimed filter, the report totals and the pickers.
#include "games/common/info_page.h"
#include "games/single_chance/sc_info.h"

#include <gtest/gtest.h>

#include "core/dates.h"
#include "games/common/tests/panel_desk.h"

namespace games::common {
namespace {

using core::Json;
namespace sc = games::single_chance;

// Test desk for one page: posts go to a recorder instead of a server, so each request waits in
// sent with its handlers until the test answers it by hand. The link's lambdas hold this and the
// totals hold addresses of members, so a Page has to stay where it was built; copying or moving it
// would leave the page writing to the old object.
struct Page : desk::PanelDesk {
    std::vector<std::string> gameLine;
    std::string from, to;
    // The page writes these through the pointers handed over in link.totals, so a test reads the
    // report totals here without asking the page.
    double sale = 0, win = 0, comn = 0, ntp = 0;
    std::unique_ptr<InfoPage> page;
    int reprints = 0, claims = 0, cancels = 0, reportPrints = 0;
    std::string lastTicket;
    std::vector<std::string> pages, played;

    explicit Page(InfoPageRules rules = sc::scInfoRules()) {
        // The link is filled before the page is built from it, while the ticket actions are set on
        // the finished page. The startup day is fixed at 05/03/2026, which is where the 2026-03-05
        // in the request checks comes from.
        InfoPageLink link;
        link.post = recorder();
        link.startupDate = [] { return std::string("05/03/2026"); };
        link.gameMessage = [this](const std::string& t) { gameLine.push_back(t); };
        link.totals = {&from, &to, &sale, &win, &comn, &ntp};
        link.openPage = [this](const std::string& path) { pages.push_back(path); };
        link.playSound = [this](const std::string& sound) { played.push_back(sound); };
        page = std::make_unique<InfoPage>(panels, std::move(rules), link);
        // The comma operator lets one statement count the call and keep the ticket id, so a test
        // can tell both how often an action ran and for which ticket it ran last.
        page->actions.reprint = [this](const std::string& id) { ++reprints, lastTicket = id; };
        page->actions.claim = [this](const std::string& id) { ++claims, lastTicket = id; };
        page->actions.cancel = [this](const std::string& id) { ++cancels, lastTicket = id; };
        page->actions.printReport = [this] { ++reportPrints; };
        // Setting up comes last, when link and actions are in place, so every test starts on a
        // page that is ready for use. A test that calls setup() again stands for a new visit.
        page->setup();
    }
    // Answers the latest request only; a test with several requests out has to reach the older
    // ones through sent[i]. The recorder keeps the handlers after an answer, so one request can be
    // answered twice.
    void reply(const Json& j) { sent.back().handlers.completed(j.dump()); }
    std::string field(std::size_t i, const std::string& k) const {
        for (auto& [a, b] : sent.at(i).fields)
            if (a == k) return b;
        return "<none>";
    }
};

TEST(InfoDates, ConvertFieldsToTheServerAndBack) {
    struct Case { std::string field, sep, server; };
    // An empty field still gets its separators: no day, month or year around two dashes leaves
    // "--". The result request relies on this when no day is picked.
    for (const auto& c : {Case{"05/03/2026", "-", "2026-03-05"}, Case{"05/03/2026", "/", "2026/03/05"},
                          Case{"", "-", "--"}, Case{"31/12/1999", "-", "1999-12-31"}})
        EXPECT_EQ(fieldDateToServer(c.field, c.sep), c.server) << c.field;
    // Only the day part is turned round; a time behind it is carried over as it stands, in 24
    // hours. An empty text gives the bare slashes.
    EXPECT_EQ(serverDateToField("2026-03-05"), "05/03/2026");
    EXPECT_EQ(serverDateToField("2026-03-05 18:07:30"), "05/03/2026 18:07:30");
    EXPECT_EQ(serverDateToField(""), "//");

    struct Grid { std::string server, grid; };
    // Hours above 12 lose 12 and are not padded, so 13:07:09 reads 1:07:09PM. Hours up to 12 keep
    // their two digits, which means that midnight reads 00:15:00AM and not 12:15:00AM, while noon
    // counts as PM.
    for (const auto& g : {Grid{"2026-03-05 13:07:09", "05/03/2026 1:07:09PM"},
                          Grid{"2026-03-05 12:00:00", "05/03/2026 12:00:00PM"},
                          Grid{"2026-03-05 00:15:00", "05/03/2026 00:15:00AM"},
                          Grid{"2026-03-05 09:30:00", "05/03/2026 09:30:00AM"},
                          Grid{"2026-03-05 23:59:59", "05/03/2026 11:59:59PM"}})
        EXPECT_EQ(core::gridDateTime(g.server), g.grid) << g.server;
}

TEST(InfoPageHistory, OpeningShowsTheStartupDaysTicketsAtOnce) {
    Page p;
    // Leftovers of an earlier visit are planted first: a report total, a disarmed claim button and
    // another from date. Without them the checks below would pass even if opening reset nothing.
    p.from = "01/03/2026";
    p.sale = 5;
    p.history("claim").armed = false;
    p.history("fromDate").text = "01/01/2026";
    p.page->openHistory();
    EXPECT_TRUE(p.panels.visible());
    EXPECT_EQ(p.panels.shownTab(), shell::InfoTab::History);
    EXPECT_EQ(p.history("fromDate").text, "05/03/2026");
    EXPECT_EQ(p.history("toDate").text, "05/03/2026");
    EXPECT_TRUE(p.history("claim").armed);
    EXPECT_TRUE(p.from.empty());
    EXPECT_EQ(p.sale, 0);
    // This one is an ASSERT because the next line reads column 0, which would be out of range on
    // an empty list.
    ASSERT_EQ(p.history("history_grid").columns.size(), 8u);
    EXPECT_EQ(p.history("history_grid").columns[0].header, "Ticket ID");
    ASSERT_EQ(p.sent.size(), 1u);
    EXPECT_EQ(p.sent[0].op, "gamesummary");
    // The startup day goes out as both ends of the range, turned from the field form 05/03/2026
    // into the server form.
    EXPECT_EQ(p.sent[0].fields,
              (core::FormFields{{"game_id", "85"}, {"dt1", "2026-03-05"}, {"dt2", "2026-03-05"}}));
    EXPECT_TRUE(p.history("loadvalues_btn").hasHandler(stage::Event::Press, "view_summary_fn"));
}

// A press whose list request is out sends nothing; the outcome of that
// request (reply or failure) frees the press. A reload after a ticket
// operation is no press and always goes out.
TEST(InfoPageButtons, APressWhoseListRequestIsOutSendsNothing) {
    Page p;
    p.panels.show();
    struct Case {
        const char* name;
        std::function<void()> press;
        const char* op;
    };
    // Each press is a callable, so the loop can run one sequence over all the buttons. The result
    // and report cases open their tab on every press; with these rules opening those tabs sends
    // nothing by itself, otherwise the request counts below would be too high.
    const std::vector<Case> cases = {
        {"view", [&p] { p.history("view_result").dispatch(stage::Event::Press); }, "gamesummary"},
        {"reload", [&p] { p.history("loadvalues_btn").dispatch(stage::Event::Press); }, "gamesummary"},
        {"unclaimed", [&p] { p.history("unclaimed").dispatch(stage::Event::Press); }, "gamesummary"},
        {"result",
         [&p] {
             p.page->openResult();
             p.panels.resultPanel().at("view_result").dispatch(stage::Event::Press);
         },
         "drawtime"},
        {"report",
         [&p] {
             p.page->openReport();
             p.panels.reportPanel().at("view_result").dispatch(stage::Event::Press);
         },
         "report"},
    };
    // Opening the history tab posts a list request of its own. It is ended by a failure and
    // dropped from the record, so the first case starts with nothing out and an empty list.
    p.page->openHistory();
    p.sent.back().handlers.ioError();
    p.sent.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three presses in a row and one request: the second and third find the first still
        // unanswered.
        for (int k = 0; k < 3; ++k) c.press();
        ASSERT_EQ(p.sent.size(), 1u);
        EXPECT_EQ(p.sent[0].op, c.op);
        if (std::string(c.op) == "gamesummary") {
            // The reload goes out although the press's request is still unanswered. It is then
            // taken off the record, so that sent[0] is the last entry again and the next press is
            // found at index 1.
            p.page->reloadUnclaimed();
            EXPECT_EQ(p.sent.size(), 2u) << "a reload is no press";
            p.sent.pop_back();
        }
        // The failure is given to the press's own request, not to the reload. From here each step
        // adds one request: index 1 after the failure, index 2 after the reply.
        p.sent[0].handlers.ioError();
        c.press();
        ASSERT_EQ(p.sent.size(), 2u) << "the failure freed the press";
        // An object with no status is no success, yet it is an outcome, and that is enough to free
        // the press.
        p.sent[1].handlers.completed("{}");
        c.press();
        EXPECT_EQ(p.sent.size(), 3u) << "so did the reply";
        // The last request is answered as well, or the next case would begin with a press still
        // out; several cases post the same gamesummary request.
        p.sent[2].handlers.completed("{}");
        p.sent.clear();
    }
    // A new visit counts nothing of the last one as out.
    p.page->openHistory();
    // The request of the first opening is left unanswered on purpose. If setup() kept it as out,
    // the second opening could be held back and the count would stay at 1.
    p.page->setup();
    p.page->openHistory();
    EXPECT_EQ(p.sent.size(), 2u);
}

// Entry i of every list belongs to ticket i. Texts and numbers are mixed to cover both ways a
// value may be sent. The tickets are chosen for the unclaimed filter: T-1 passes, T-2 has no win,
// T-3 says "no" in small letters and T-4 is claimed.
const Json kSummary = {
    {"status", true},
    {"game_id", {"T-1", "T-2", "T-3", "T-4"}},
    {"game_play", {4470, 4470, "4471", 4471}},
    {"play", {"20", 10, 5, 7.5}},
    {"win", {"180", "0", 90, "45"}},
    {"claim", {"No", "No", "no", "Yes"}},
    {"result", {"7", "3", "", 1}},
    {"double_bonus", {2, "1", 1, 1}},
    {"draw_time", {"2026-03-05 13:07:09", "2026-03-05 12:00:00", "2026-03-05 00:15:00", "2026-03-05 09:30:00"}},
    {"ticket_time", {"2026-03-05 13:05:00", "2026-03-05 11:59:00", "2026-03-05 00:14:00", "2026-03-05 09:29:00"}}};

TEST(InfoPageHistory, FillsTheGridFromParallelListsAndFiltersUnclaimedWins) {
    Page p;
    p.page->reloadHistory();
    p.reply(kSummary);
    const auto& grid = p.history("history_grid");
    ASSERT_EQ(grid.rows.size(), 4u);
    // The cells do not all keep the kind they were sent in: the play "20" becomes the number 20,
    // the win stays the text "180", and the draw number 4470 becomes text. Result "7" with bonus 2
    // gives "7 -  2X", with two spaces after the dash.
    EXPECT_EQ(grid.rows[0], (Json{{"history_TicketID", "T-1"},
                                  {"history_id", "4470"},
                                  {"history_play", 20.0},
                                  {"history_Win", "180"},
                                  {"history_Claim", "No"},
                                  {"history_result", "7 -  2X"},
                                  {"history_draw_Time", "05/03/2026 1:07:09PM"},
                                  {"history_Ticket_Time", "05/03/2026 1:05:00PM"}}));
    // An empty result shows an empty cell, without the bonus text, although this ticket was sent
    // with a bonus of 1.
    EXPECT_EQ(grid.rows[2]["history_result"], "");
    EXPECT_EQ(grid.rows[3]["history_play"], 7.5);
    EXPECT_EQ(p.page->summaryRows().size(), 4u);

    // Unclaimed: claim exactly "No" and a win above 0 (not "no", not win 0).
    p.page->reloadUnclaimed();
    EXPECT_EQ(p.sent.back().op, "gamesummary");
    p.reply(kSummary);
    // grid is a reference to the panel's own element, so it shows the new rows without being
    // fetched again.
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0]["history_TicketID"], "T-1");

    // Refused: emptied, "No data found !!!"; unreadable: dropped.
    p.page->reloadHistory();
    // The unreadable text leaves the one row of the unclaimed view standing. The next line answers
    // the same request again, this time with a refusal, and that does empty the grid.
    p.sent.back().handlers.completed("not json");
    EXPECT_EQ(grid.rows.size(), 1u);
    p.reply({{"status", false}});
    EXPECT_TRUE(grid.rows.empty());
    EXPECT_EQ(p.panels.messageLine().text, "No data found !!!");
}

TEST(InfoPageHistory, ReadsRecordListsForTheGamesThatSendThem) {
    // In this shape each ticket is one object in the list under "data", with the same keys that
    // the other shape uses for its lists.
    Json reply = {{"status", true},
                  {"data", {{{"game_id", "T-9"}, {"game_play", 12}, {"play", 4}, {"win", "0"}, {"claim", "No"},
                             {"result", 7}, {"double_bonus", 1}, {"draw_time", "2026-03-05 18:00:00"},
                             {"ticket_time", "2026-03-05 17:59:30"}}}}};
    InfoPageRules rules = sc::scInfoRules();
    // The shape is chosen by the rules and not detected from the reply, so reply and rules have to
    // be changed together.
    rules.summaryShape = SummaryShape::Records;
    auto rows = InfoPage::summaryOf(reply, rules);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ticketId, "T-9");
    EXPECT_EQ(rows[0].drawNumber, "12");
    EXPECT_EQ(rows[0].result, "7 -  1X");
    EXPECT_EQ(rows[0].drawTime, "05/03/2026 6:00:00PM");
    // The ticket is unclaimed, but its win is "0", and both conditions have to hold.
    EXPECT_FALSE(unclaimedWin(rows[0]));
    // The result text, the bonus key and the unclaimed markers are the game's.
    rules.bonusKey = "bonus";
    // The record has no "bonus" key, so the text function is handed a null bonus. A game's own
    // function has to cope with null here; this one answers "none".
    rules.historyResultText = [](const Json& result, const Json& bonus) {
        return result.dump() + "/" + (bonus.is_null() ? std::string("none") : bonus.dump());
    };
    reply["data"][0]["win"] = 30;
    // The win is now above 0, so the claim text alone decides: "no" is not among the default
    // markers and counts only when the caller names it.
    reply["data"][0]["claim"] = "no";
    rows = InfoPage::summaryOf(reply, rules);
    EXPECT_EQ(rows[0].result, "7/none");
    EXPECT_FALSE(unclaimedWin(rows[0]));
    EXPECT_TRUE(unclaimedWin(rows[0], {"No", "no"}));
}

// The grid's cells are made straight from the reply: each reply shape, with
// values left out, sent as text or numbers, or of a kind the page does not
// read, shows the cells of its tickets as summaryOf reads them.
TEST(InfoPageHistory, TheGridShowsTheTicketsAsSummaryOfReadsThem) {
    struct Case {
        const char* what;
        SummaryShape shape;
        Json reply;
    };
    // A record of awkward values: an id too large for a signed 32-bit integer, numbers sent as
    // text, a null claim, an object as the result, a draw time without a clock part and a number
    // as the ticket time.
    const Json record = {{"game_id", 4000000001LL}, {"game_play", "12"},     {"play", "2.5"},
                         {"win", 36},               {"claim", nullptr},      {"result", {{"a", 1}}},
                         {"double_bonus", "3"},     {"draw_time", "2026-03-05"}, {"ticket_time", 7}};
    // The short cases have fewer entries in a list than there are ids, or a plain value where a
    // list is expected. The cases without ids or records give a text or an object in place of the
    // list that decides how many tickets there are.
    const Case cases[] = {
        {"lists", SummaryShape::ParallelLists, kSummary},
        {"short lists and a list left out", SummaryShape::ParallelLists,
         {{"status", true}, {"game_id", {"A", "B", nullptr}}, {"win", {"5"}}, {"claim", "No"}, {"draw_time", {1.5}}}},
        {"no ids", SummaryShape::ParallelLists, {{"status", true}, {"game_id", "A"}, {"win", {"5"}}}},
        {"records", SummaryShape::Records, {{"status", true}, {"data", {record, Json::object(), 5}}}},
        {"no records", SummaryShape::Records, {{"status", true}, {"data", {{"game_id", "A"}}}}},
    };
    for (const auto& c : cases) {
        InfoPageRules rules = sc::scInfoRules();
        rules.summaryShape = c.shape;
        const auto& k = rules.layout.historyKeys;
        // The expected cells are built from summaryOf under the game's own column keys. The test
        // therefore checks that the two ways of reading agree, not which values are right; the
        // tests above check those.
        std::vector<Json> want;
        for (const auto& r : InfoPage::summaryOf(c.reply, rules))
            want.push_back({{k.ticketId, r.ticketId}, {k.gameId, r.drawNumber}, {k.play, r.play}, {k.win, r.win},
                            {k.claim, r.claim}, {k.result, r.result}, {k.drawTime, r.drawTime},
                            {k.ticketTime, r.ticketTime}});
        // The page gets its own copy of the rules, so k still points into the local ones.
        Page p(rules);
        p.page->reloadHistory();
        p.reply(c.reply);
        const auto& grid = p.history("history_grid");
        ASSERT_EQ(grid.rows.size(), want.size()) << c.what;
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(grid.rows[i], want[i]) << c.what << " row " << i;
        EXPECT_EQ(p.page->summaryRows().size(), want.size()) << c.what;
    }
}

// Puts a list row in a form that can be compared and printed. It includes winValue, which has no
// grid cell of its own, so a difference in the win's number shows up too.
Json rowJson(const SummaryRow& r) {
    return {{"id", r.ticketId}, {"draw", r.drawNumber}, {"play", r.play},     {"win", r.win},
            {"winValue", r.winValue}, {"claim", r.claim}, {"result", r.result}, {"drawTime", r.drawTime},
            {"ticketTime", r.ticketTime}};
}

// What the page shows and holds after a reply.
struct Shown {
    std::vector<Json> grid, list;
    std::string message;
    // Comparing member by member lets a single check cover grid, list and message together.
    bool operator==(const Shown&) const = default;
};
// GoogleTest prints a failed comparison through this operator; without it a mismatch in the long
// table below would show only raw bytes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "grid " << Json(s.grid) << " list " << Json(s.list) << " message '" << s.message << "'";
}

// The page reads a history reply's text as summaryOf reads its tree, errors
// and all: a text that is not JSON, or not an object, changes nothing; an
// object empties the grid; one whose status is not the JSON true tells "No
// data found !!!" and keeps the list; one whose results are not all texts
// (for the games that want texts) leaves both empty; a key given twice counts
// as its last value; values of any kind, nested or left out, read as in the
// tree. Each case is read over a page that holds two tickets already.
TEST(InfoPageHistory, TheReplysTextReadsAsItsTree) {
    struct Case {
        const char* what;
        SummaryShape shape;
        // The body is kept as raw text because a Json value could not hold what many cases are
        // about: broken syntax, a key given twice, or the exact spelling of a number such as 2.50
        // or 1e3.
        std::string body;
    };
    const std::string record =
        R"({"game_id":4000000001,"game_play":"12","play":"2.5","win":36,"claim":"No","result":{"a":[1,{"b":null}]},)"
        R"("double_bonus":"3","draw_time":"2026-03-05 13:07:09","ticket_time":7})";
    // The first cases are meant to fail in parsing: cut short, text after the end, a raw control
    // character inside a string, and 1e400, which is beyond the largest double of about 1.8e308.
    // Then come readable texts that are no object, then the forms a status can take, and after
    // those the tickets: missing, uneven, repeated and nested.
    const Case cases[] = {
        {"not JSON", SummaryShape::ParallelLists, "not json"},
        {"empty", SummaryShape::ParallelLists, ""},
        {"cut short", SummaryShape::ParallelLists, R"({"status":true,"game_id":["A","B")"},
        {"text after it", SummaryShape::ParallelLists, R"({"status":true,"game_id":["A"]} x)"},
        {"bad text", SummaryShape::ParallelLists, "{\"status\":true,\"game_id\":[\"\x01\"]}"},
        {"a number too big", SummaryShape::ParallelLists, R"({"status":true,"game_id":["A"],"play":[1e400]})"},
        {"a list", SummaryShape::ParallelLists, R"([{"status":true}])"},
        {"a number", SummaryShape::ParallelLists, "5"},
        {"a text", SummaryShape::ParallelLists, R"("x")"},
        {"no status", SummaryShape::ParallelLists, R"({"game_id":["A"]})"},
        {"status as text", SummaryShape::ParallelLists, R"({"status":"true","game_id":["A"]})"},
        {"status 1", SummaryShape::ParallelLists, R"({"status":1,"game_id":["A"]})"},
        {"status false", SummaryShape::ParallelLists, R"({"status":false,"game_id":["A"]})"},
        {"status as a list", SummaryShape::ParallelLists, R"({"status":[true],"game_id":["A"]})"},
        {"status true then false", SummaryShape::ParallelLists, R"({"status":true,"game_id":["A"],"status":false})"},
        {"status false then true", SummaryShape::ParallelLists, R"({"status":false,"status":true,"game_id":["A"]})"},
        {"status true then a list", SummaryShape::ParallelLists, R"({"status":true,"game_id":["A"],"status":[true]})"},
        {"lists", SummaryShape::ParallelLists, kSummary.dump()},
        {"lists, keys in another order", SummaryShape::ParallelLists,
         R"({"win":["180","0"],"claim":["No","No"],"game_id":["T-1","T-2"],"status":true,"play":[1,2]})"},
        {"no tickets", SummaryShape::ParallelLists, R"({"status":true,"game_id":[]})"},
        {"no ids", SummaryShape::ParallelLists, R"({"status":true,"game_id":"A","win":["5"]})"},
        {"ids as an object", SummaryShape::ParallelLists, R"({"status":true,"game_id":{"0":"A"},"win":["5"]})"},
        {"short lists, a list left out, lists longer than the ids", SummaryShape::ParallelLists,
         R"({"status":true,"game_id":["A","B",null],"win":["5"],"claim":"No","draw_time":[1.5,"2026-03-05 12:00:00","x","y"],)"
         R"("result":["1","2","3","4","5"]})"},
        {"values of every kind", SummaryShape::ParallelLists,
         R"({"status":true,"game_id":[18446744073709551615,-5,2.50,true,null,"T-\u00e9\"q\""],)"
         R"("game_play":[1e3,"7",false,[1],{"a":1},-0.0],"play":["2.5"," 3 ","x",4,1e2,null],)"
         R"("win":[9007199254740993,"1e1",0.1,"-2",[],{}],"claim":["No",["No"],{"No":1},"Yes",1,"No"],)"
         R"("result":[{"a":[1,{"b":null}]},[2,[3]],7,"",null,"9"],"double_bonus":[[],{"x":{}},"2",1.5,true,null],)"
         R"("draw_time":["2026-03-05 13:07:09","2026-03-05",20260305,null,"",["2026"]],"ticket_time":[1,2,3,4,5,6]})"},
        {"ids given twice, the last shorter", SummaryShape::ParallelLists,
         R"({"status":true,"game_id":["A","B","C"],"win":["1","2","3"],"game_id":["X"]})"},
        {"ids given twice, the last no list", SummaryShape::ParallelLists,
         R"({"status":true,"game_id":["A","B"],"win":["1","2"],"game_id":"X"})"},
        {"a list given twice, the last shorter", SummaryShape::ParallelLists,
         R"({"status":true,"game_id":["A","B","C"],"win":["1","2","3"],"claim":["No","No"],"win":["9"],"claim":5})"},
        {"results given twice", SummaryShape::ParallelLists,
         R"({"status":true,"result":["1","2","3"],"double_bonus":[2,2,2],"game_id":["A","B","C"],"result":["7"]})"},
        {"other keys, nested", SummaryShape::ParallelLists,
         R"({"msg":{"game_id":["Z"],"status":false},"status":true,"extra":[[{"game_id":1}]],"game_id":["A"],"data":[{"game_id":"R"}]})"},
        {"records", SummaryShape::Records,
         R"({"status":true,"data":[)" + record + R"(,{},5,"x",[1,[2]],null,{"game_id":"B","claim":"No","win":"4"}]})"},
        {"records, keys given twice", SummaryShape::Records,
         R"({"status":true,"data":[{"game_id":"A","win":"1","game_id":"B","result":[1],"result":"7","claim":"No"}]})"},
        {"records given twice", SummaryShape::Records,
         R"({"status":true,"data":[{"game_id":"A"},{"game_id":"B"}],"data":[{"game_id":"C"}]})"},
        {"records given twice, the last no list", SummaryShape::Records,
         R"({"status":true,"data":[{"game_id":"A"}],"data":{"game_id":"C"}})"},
        {"no records", SummaryShape::Records, R"({"status":true,"game_id":["A"],"data":"A"})"},
        {"records inside records", SummaryShape::Records,
         R"({"status":true,"data":[{"game_id":"A","data":[{"game_id":"B"}],"x":{"game_id":"C"}}]})"},
    };
    struct Rules {
        const char* what;
        std::function<void(InfoPageRules&)> change;
    };
    // Every body is read under each of these rules. The last two make one key serve two purposes,
    // so a reader that hands each value to a single place would lose either the bonus or the other
    // value.
    const Rules variants[] = {
        {"the game's own", [](InfoPageRules&) {}},
        {"results that must be texts", [](InfoPageRules& r) { r.summaryResultIsText = true; }},
        {"the bonus under the result's key",
         [](InfoPageRules& r) {
             // The result's value has to arrive as the bonus as well. The text function writes
             // both out, so \"7\" under the shared key must show on both sides of the slash.
             r.bonusKey = "result";
             r.historyResultText = [](const Json& result, const Json& bonus) {
                 return result.dump() + "/" + bonus.dump();
             };
         }},
        {"the bonus under the ids' key", [](InfoPageRules& r) { r.bonusKey = "game_id"; }},
    };
    // The tickets that stand on the page before a list reply is read. OLD-1 is an unclaimed win
    // and OLD-2 has no win.
    const Json before = {{"status", true}, {"game_id", {"OLD-1", "OLD-2"}}, {"win", {"5", "0"}}, {"claim", {"No", "No"}}};
    for (const auto& v : variants)
        for (const auto& c : cases)
            for (bool unclaimedOnly : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + ", " + v.what + (unclaimedOnly ? ", unclaimed" : ""));
                InfoPageRules rules = sc::scInfoRules();
                rules.summaryShape = c.shape;
                v.change(rules);
                if (c.shape == SummaryShape::Records) rules.summaryShape = SummaryShape::Records;
                Page p(rules);
                p.page->reloadHistory();
                // The starting reply has to come in the shape that the rules read, or the page
                // would hold no ticket and the cases that must change nothing would prove nothing.
                p.reply(c.shape == SummaryShape::Records
                            ? Json{{"status", true}, {"data", {{{"game_id", "OLD-1"}, {"win", "5"}, {"claim", "No"}}}}}
                            : before);
                // A marker text set after the starting reply: if it is still there at the end, the
                // reply wrote no message.
                p.page->setMessage("before");
                const auto& grid = p.history("history_grid");
                // Takes a copy of what the page shows at the moment of the call. It is called once
                // before the reply under test and once after it, and it reads all rows and the
                // whole list each time.
                auto shown = [&] {
                    Shown s;
                    for (const auto& r : grid.rows) s.grid.push_back(r.json());
                    for (const auto& r : p.page->summaryRows()) s.list.push_back(rowJson(r));
                    s.message = p.panels.messageLine().text;
                    return s;
                };
                // What the reply's tree gives.
                Shown want = shown();
                // The expectation starts as the state before the reply and is changed only where
                // the parsed tree calls for it. A body that does not parse or is no object skips
                // all of this, so the page must look untouched.
                const auto tree = core::parseJson(c.body);
                if (tree && tree->is_object()) {
                    want.grid.clear();
                    if (!core::statusIsTrue(*tree)) {
                        // On a refusal the expected list is left alone; only the grid, emptied
                        // above, and the message differ.
                        want.message = "No data found !!!";
                    } else {
                        // Stays true when there is no list to look at. One entry that is not a
                        // text is enough to turn it false: kSummary ends its results with the
                        // number 1, so under the rule that wants texts it leaves no tickets at
                        // all.
                        bool texts = true;
                        if (c.shape == SummaryShape::Records) {
                            // For records, an element that is no object, or an object without a
                            // result, counts as a result that is not a text.
                            if (tree->contains("data") && (*tree)["data"].is_array())
                                for (const auto& d : (*tree)["data"])
                                    texts = texts && d.is_object() && d.contains("result") && d["result"].is_string();
                        } else if (tree->contains("result") && (*tree)["result"].is_array()) {
                            for (const auto& r : (*tree)["result"]) texts = texts && r.is_string();
                        }
                        // The list is cleared before the texts are judged, so a reply turned down
                        // for its results leaves an empty list and not the old one.
                        want.list.clear();
                        if (texts || !rules.summaryResultIsText) {
                            const auto& k = rules.layout.historyKeys;
                            for (const auto& r : InfoPage::summaryOf(*tree, rules)) {
                                want.list.push_back(rowJson(r));
                                // The filter narrows the grid only; the list has already taken the
                                // ticket one line above.
                                if (!unclaimedOnly || unclaimedWin(r, rules.unclaimedMarkers))
                                    want.grid.push_back({{k.ticketId, r.ticketId}, {k.gameId, r.drawNumber},
                                                         {k.play, r.play},         {k.win, r.win},
                                                         {k.claim, r.claim},       {k.result, r.result},
                                                         {k.drawTime, r.drawTime}, {k.ticketTime, r.ticketTime}});
                            }
                        }
                    }
                }
                // Sending the request must leave the marker message alone under these rules, since
                // the unreadable bodies are expected to end with it still in place.
                if (unclaimedOnly) p.page->reloadUnclaimed();
                else p.page->reloadHistory();
                // The body goes straight to the handler, because reply() would write out a parsed
                // tree and so lose the broken and repeated parts.
                p.sent.back().handlers.completed(c.body);
                EXPECT_EQ(shown(), want);
            }
}

// A reply's tickets are read where they stand in it: a grid row's when the
// row is first read, the list's when it is first asked for, each once, and
// the list always of the last reply.
TEST(InfoPageHistory, TheTicketsAreReadFromTheReplyWhenAsked) {
    // Counts the calls of the result text function, which runs once for each ticket read, and so
    // shows when the page really reads a ticket. It is declared before the page because the rules
    // keep a reference to it.
    int read = 0;
    InfoPageRules rules = sc::scInfoRules();
    rules.historyResultText = [&read](const Json& result, const Json& bonus) {
        ++read;
        return resultWithBonus(result, bonus);
    };
    Page p(rules);
    p.page->reloadHistory();
    p.reply(kSummary);
    const auto& grid = p.history("history_grid");
    ASSERT_EQ(grid.rows.size(), 4u);
    // The number of rows is already known here, so counting the tickets must not read their
    // values.
    EXPECT_EQ(read, 0) << "no row read yet";
    EXPECT_EQ(grid.rows[1]["history_result"], "3 -  1X");
    EXPECT_EQ(grid.rows[1]["history_TicketID"], "T-2");
    // Two cells of the same row were asked for, but the row is read as a whole on the first and
    // kept for the second.
    EXPECT_EQ(read, 1) << "the row read, once";
    ASSERT_EQ(p.page->summaryRows().size(), 4u);
    // One row read before plus four for the list makes 5: the list reads every ticket itself, also
    // the one the grid had read already.
    EXPECT_EQ(read, 5);
    EXPECT_EQ(p.page->summaryRows()[3].ticketId, "T-4");
    EXPECT_EQ(p.page->summaryRows()[0].result, "7 -  2X");
    EXPECT_EQ(read, 5) << "read once";
    EXPECT_EQ(grid.rows[0]["history_result"], "7 -  2X") << "a row still reads once the list is read";

    // The unclaimed filter shows one row; the list holds every ticket.
    p.page->reloadUnclaimed();
    p.reply(kSummary);
    EXPECT_EQ(p.history("history_grid").rows.size(), 1u);
    EXPECT_EQ(p.page->summaryRows().size(), 4u);

    // A reply replaces the list of the one before.
    Json two = {{"status", true}, {"game_id", {"N-1", "N-2"}}};
    // The list of this first reply is not asked for before the second one arrives. Reading it late
    // must give the two tickets of the newer reply and not the four of this one.
    p.page->reloadHistory();
    p.reply(kSummary);
    p.page->reloadHistory();
    p.reply(two);
    ASSERT_EQ(p.page->summaryRows().size(), 2u);
    EXPECT_EQ(p.page->summaryRows()[1].ticketId, "N-2");

    // An unreadable reply keeps the list; a refused one or the lists
    // emptied leave none.
    p.page->reloadHistory();
    p.sent.back().handlers.completed("not json");
    EXPECT_EQ(p.page->summaryRows().size(), 2u);
    p.page->reloadHistory();
    p.reply(kSummary);
    p.page->reloadHistory();
    // The refusal arrives while the earlier reply's list is still unread, so that reply has to be
    // kept until the list is asked for, and the refusal must not take its place.
    p.reply({{"status", false}});
    EXPECT_EQ(p.page->summaryRows().size(), 4u) << "a refusal empties the grid, not the list";
    p.page->reloadHistory();
    p.reply(kSummary);
    // Clearing comes before the list was ever read; it must drop the waiting reply too, or the
    // next call would bring the four tickets back.
    p.page->clearLists();
    EXPECT_TRUE(p.page->summaryRows().empty());
}

TEST(InfoPageResults, RequestsTheDayAndListsItsDraws) {
    Page p;
    // viewResult() takes its day from this field, whereas requestResults() further down is given
    // the day directly.
    p.panels.selectDate().text = "05/03/2026";
    p.page->viewResult();
    ASSERT_EQ(p.sent.size(), 1u);
    EXPECT_EQ(p.sent[0].op, "drawtime");
    EXPECT_EQ(p.sent[0].fields, (core::FormFields{{"game_id", "85"}, {"dt", "2026-03-05"}}));
    p.reply({{"status", true},
             {"data", {{{"drawtime", "2026-03-05 18:00:00"}, {"result", "7"}, {"double_bonus", 2}},
                       {{"drawtime", "2026-03-05 18:01:30"}, {"result", ""}, {"double_bonus", 1}}}}});
    const auto& grid = p.panels.resultGrid();
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0], (Json{{"result_drawTime", "05/03/2026 6:00:00PM"}, {"result_result", "7 -  2X"}}));
    EXPECT_EQ(grid.rows[1]["result_result"], "");
    // The page's list reads the same draws.
    const auto listed = [&] {
        // Copies the rows into plain pairs, which can be compared with == and printed by the test
        // framework.
        std::vector<std::pair<std::string, std::string>> l;
        for (const ResultRow& r : p.page->resultRows()) l.emplace_back(r.drawTime, r.result);
        return l;
    };
    using Listed = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(listed(), (Listed{{"05/03/2026 6:00:00PM", "7 -  2X"}, {"05/03/2026 6:01:30PM", ""}}));
    // With no day picked the request still goes out, carrying the bare separators.
    p.page->requestResults("");
    EXPECT_EQ(p.field(1, "dt"), "--");
    p.reply({{"status", false}});
    // A refused result request keeps the draws on show, unlike a refused history request, which
    // empties its grid.
    EXPECT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_EQ(p.panels.messageLine().text, "No data found !!!");
    // The lists cleared before the grid's rows are read: they still read
    // the reply.
    p.page->requestResults("05/03/2026");
    p.reply({{"status", true}, {"data", {{{"drawtime", "2026-03-05 18:03:00"}, {"result", "9"}, {"double_bonus", 1}}}}});
    // Clearing empties the page's list but not the grid. The grid's row has not been read yet, so
    // it must keep hold of the reply itself rather than rely on the page's list.
    p.page->clearLists();
    EXPECT_TRUE(p.page->resultRows().empty());
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0], (Json{{"result_drawTime", "05/03/2026 6:03:00PM"}, {"result_result", "9 -  1X"}}));
}

TEST(InfoPageReport, LoadsShowsKeepsAndPrintsTheTotals) {
    Page p;
    p.panels.show();
    p.page->openReport();
    EXPECT_EQ(p.panels.reportFromDate().text, "05/03/2026");
    p.panels.reportPanel().at("reportPrint").dispatch(stage::Event::Click);
    EXPECT_EQ(p.reportPrints, 0);  // nothing loaded yet

    // An empty to date stops the request before it is posted, although the from date is filled in;
    // the message is the only result.
    p.panels.reportToDate().text = "";
    p.page->viewReport();
    EXPECT_TRUE(p.sent.empty());
    EXPECT_EQ(p.panels.messageLine().text, "Select from date to find report !");

    p.panels.reportFromDate().text = "01/03/2026";
    p.panels.reportToDate().text = "05/03/2026";
    p.page->viewReport();
    ASSERT_EQ(p.sent.size(), 1u);
    EXPECT_EQ(p.sent[0].op, "report");
    EXPECT_EQ(p.sent[0].fields, (core::FormFields{{"game_id", "85"}, {"dt1", "2026-03-01"}, {"dt2", "2026-03-05"}}));
    // A request that goes out also clears the message of the failed attempt.
    EXPECT_EQ(p.panels.messageLine().text, "");
    // The amounts come partly as text and partly as numbers. The grid shows them as sent, so
    // "1200.00" keeps its zeros, while the totals hold the number 1200.
    p.reply({{"status", true}, {"from", "2026-03-01"}, {"to", "2026-03-05 23:59:59"}, {"sale_point", "1200.00"},
             {"win_point", 800.5}, {"commi_point", "60"}, {"ntp_point", 339.5}});
    const auto& grid = p.panels.reportGrid();
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0], (Json{{"fortune_report_date1", "01/03/2026"},
                                  {"fortune_report_date2", "05/03/2026 23:59:59"},
                                  {"fortune_report_sale", "1200.00"},
                                  {"fortune_report_win", 800.5},
                                  {"fortune_report_comi", "60"},
                                  {"fortune_report_ntp", 339.5}}));
    // The totals carry the dates as the reply gives them, in field form and with the time, not as
    // they were typed for the request.
    EXPECT_EQ(p.from, "01/03/2026");
    EXPECT_EQ(p.to, "05/03/2026 23:59:59");
    EXPECT_EQ(p.sale, 1200);
    EXPECT_EQ(p.ntp, 339.5);

    // A refusal keeps grid and totals; the report tab again keeps the totals.
    p.page->requestReport("01/03/2026", "05/03/2026");
    p.reply({{"status", false}});
    EXPECT_EQ(grid.rows.size(), 1u);
    // Opening the report tab again empties the grid but leaves the totals loaded, which is why the
    // print button still works below while no row is on show.
    p.page->openReport();
    EXPECT_TRUE(grid.rows.empty());
    p.panels.reportPanel().at("reportPrint").dispatch(stage::Event::Press);
    EXPECT_EQ(p.reportPrints, 0);  // the print button acts on a click
    p.panels.reportPanel().at("reportPrint").dispatch(stage::Event::Click);
    EXPECT_EQ(p.reportPrints, 1);
    // Result, history or rules tab clear them.
    p.page->openRules();
    EXPECT_EQ(p.panels.rulesPanel().pose(), 2);
    // The count stays at 1: with the totals cleared the button does nothing, as before the first
    // report was loaded.
    p.panels.reportPanel().at("reportPrint").dispatch(stage::Event::Click);
    EXPECT_EQ(p.reportPrints, 1);
}

TEST(InfoPageButtons, ActOnTheSelectedRowAndClaimAndCancelFollowTheBoard) {
    Page p;
    p.panels.show();
    // Claim and cancel work only while betting is open under these rules, so the board is opened
    // before any of them is tried.
    p.page->setBettingOpen(true);
    p.page->reloadHistory();
    p.reply(kSummary);
    auto& grid = p.history("history_grid");
    p.panels.setMessage("old");
    p.panels.notify("shown");
    // No row is selected yet, so no ticket is acted on, but the press still clears the old message
    // and hides the notice.
    p.history("reprint").dispatch(stage::Event::Press);
    EXPECT_EQ(p.reprints, 0);
    EXPECT_EQ(p.panels.messageLine().text, "");
    EXPECT_FALSE(p.panels.notice().visible);

    // Rows count from 0, so row 1 is the second ticket, T-2.
    grid.selectedRow = 1;
    for (const char* b : {"reprint", "claim", "cancel"}) p.history(b).dispatch(stage::Event::Press);
    EXPECT_EQ(p.reprints + p.claims + p.cancels, 3);
    EXPECT_EQ(p.lastTicket, "T-2");

    // Closing the board stops claim and cancel, whose counts stay at 1. Reprint does not depend on
    // the board and rises to 2.
    p.page->setBettingOpen(false);
    p.history("claim").dispatch(stage::Event::Press);
    p.history("cancel").dispatch(stage::Event::Press);
    p.history("reprint").dispatch(stage::Event::Press);
    EXPECT_EQ(p.claims, 1);
    EXPECT_EQ(p.cancels, 1);
    EXPECT_EQ(p.reprints, 2);

    // Reprint has a switch of its own; a row is still selected, so the switch alone holds the
    // press back.
    p.page->setReprintEnabled(false);
    p.history("reprint").dispatch(stage::Event::Press);
    EXPECT_EQ(p.reprints, 2);
}

TEST(InfoPageClose, RemovesThePickersAndWritesTheGamesLine) {
    Page p;
    p.page->openHistory();
    p.panels.pickerButton(shell::CalendarSlot::HistoryFrom).dispatch(stage::Event::Press);
    EXPECT_TRUE(p.c1);
    p.panels.openPicker(shell::CalendarSlot::Result);
    EXPECT_TRUE(p.c0);
    EXPECT_TRUE(p.c1);  // the result opener leaves the history picker
    // Viewing the history has to remove both pickers, including the one that belongs to the result
    // panel.
    p.page->viewHistory();
    EXPECT_FALSE(p.c0);
    EXPECT_FALSE(p.c1);
    p.page->openReport();
    p.panels.pickerButton(shell::CalendarSlot::ReportTo).dispatch(stage::Event::Press);
    EXPECT_TRUE(p.c4);
    p.page->close();
    EXPECT_FALSE(p.c4);
    EXPECT_FALSE(p.panels.visible());
    // Checked with an ASSERT because back() on an empty vector is undefined.
    ASSERT_FALSE(p.gameLine.empty());
    EXPECT_EQ(p.gameLine.back(), "Place Your Bets.");
}

// The shape of a game that sends records, slashes in the result date, a
// zero-padded result, and keeps claim and cancel armed for the whole visit.
TEST(InfoPageRulesOfOtherGames, RecordsSlashDateOwnResultTextAndResultOpener) {
    InfoPageRules rules = sc::scInfoRules();
    rules.gameId = "88";
    rules.resultDateSeparator = "/";
    rules.summaryShape = SummaryShape::Records;
    // Pads results below 10 with a zero: result 7 with bonus 2 gives "07-2X". A result that does
    // not read as a number gives an empty text, and a missing bonus leaves only the "X".
    rules.resultText = [](const Json& result, const Json& bonus) -> std::string {
        auto r = core::toNumber(result);
        if (!r) return "";
        return (*r < 10 ? "0" : "") + core::shortestDecimal(*r) + "-" + core::toText(bonus).value_or("") + "X";
    };
    rules.summaryClearsMessage = true;
    rules.resultTabEmptiesGrid = true;
    // The board is not opened anywhere in this test, so the claim and cancel presses below work
    // only because of this rule.
    rules.claimCancelFollowBoard = false;
    rules.reprintHidesNotice = false;
    Page p(rules);
    p.panels.show();

    p.page->openOnResult();
    EXPECT_EQ(p.panels.shownTab(), shell::InfoTab::Result);
    EXPECT_EQ(p.panels.selectDate().text, "05/03/2026");
    p.page->viewResult();
    // The separator rule changes the result date. The game id is taken from the rules as well, for
    // this request and for the history one below.
    EXPECT_EQ(p.sent.back().fields, (core::FormFields{{"game_id", "88"}, {"dt", "2026/03/05"}}));
    p.reply({{"status", true}, {"data", {{{"drawtime", "2026-03-05 18:00:00"}, {"result", 7}, {"double_bonus", 2}}}}});
    EXPECT_EQ(p.panels.resultGrid().rows[0]["result_result"], "07-2X");
    // Going back to the tab is enough to empty the draws just listed; no new request or reply is
    // needed.
    p.page->openResult();
    EXPECT_TRUE(p.panels.resultGrid().rows.empty());

    p.panels.showTab(shell::InfoTab::History);
    p.panels.setMessage("Ticket Cancelled Successfully");
    p.page->reloadHistory();
    // The message goes when the request is sent, before any reply has come.
    EXPECT_EQ(p.panels.messageLine().text, "");
    EXPECT_EQ(p.sent.back().fields[0].second, "88");
    p.reply({{"status", true},
             {"data", {{{"game_id", "T-5"}, {"game_play", 9}, {"play", 2}, {"win", 4}, {"claim", "No"},
                        {"result", ""}, {"double_bonus", 1}, {"draw_time", "2026-03-05 18:00:00"},
                        {"ticket_time", "2026-03-05 17:59:00"}}}}});
    auto& grid = p.history("history_grid");
    ASSERT_EQ(grid.rows.size(), 1u);
    EXPECT_EQ(grid.rows[0]["history_TicketID"], "T-5");
    grid.selectedRow = 0;
    p.panels.notify("kept");
    p.history("claim").dispatch(stage::Event::Press);
    p.history("cancel").dispatch(stage::Event::Press);
    p.history("reprint").dispatch(stage::Event::Press);
    EXPECT_EQ(p.claims + p.cancels + p.reprints, 3);
    // The notice outlives all three presses because reprintHidesNotice is off; with the default
    // rules the reprint press hides it.
    EXPECT_TRUE(p.panels.notice().visible);
}

// A page whose result tab lists its day, whose history tab keeps the days
// picked, and whose result view opens the server's result page.
TEST(InfoPageRulesOfOtherGames, ResultTabListsHistoryKeepsDaysResultViewOpensThePage) {
    InfoPageRules rules = sc::scInfoRules();
    rules.resultTabLists = true;
    rules.historyTabKeepsDates = true;
    rules.resultPage = "/resulthistory";
    Page p(rules);
    p.panels.show();
    p.panels.selectDate().text = "04/03/2026";
    // Opening the tab sends the request itself, for the day already picked rather than for the
    // startup day.
    p.page->openResult();
    ASSERT_EQ(p.sent.size(), 1u);
    EXPECT_EQ(p.sent.back().op, "drawtime");
    EXPECT_EQ(p.field(0, "dt"), "2026-03-04");
    // With a result page set, the view button opens that path and posts nothing, so the request
    // count stays at 1.
    p.panels.resultPanel().at("view_result").dispatch(stage::Event::Press);
    EXPECT_EQ(p.pages, (std::vector<std::string>{"/resulthistory"}));
    EXPECT_EQ(p.sent.size(), 1u);
    p.history("fromDate").text = "01/03/2026";
    // The picked from date survives the opening and goes into the request, where the default rules
    // would put the startup day back.
    p.page->openHistory();
    EXPECT_EQ(p.history("fromDate").text, "01/03/2026");
    EXPECT_EQ(p.field(1, "dt1"), "2026-03-01");
}

// The view sound of a page that has one: the ticket reload plays it too.
TEST(InfoPageButtons, TheTicketReloadPlaysTheViewSound) {
    InfoPageRules rules = sc::scInfoRules();
    rules.sounds.view = "selectSnd";
    rules.loadValuesAtSetUp = true;
    Page p(rules);
    p.panels.show();
    // The tab is shown directly instead of through openHistory(), which would post a list request
    // of its own. That leaves the press as the only source of both the request and the sound.
    p.panels.showTab(shell::InfoTab::History);
    p.history("loadvalues_btn").dispatch(stage::Event::Press);
    EXPECT_EQ(p.played, std::vector<std::string>{"selectSnd"});
    ASSERT_EQ(p.sent.size(), 1u);
    EXPECT_EQ(p.sent.back().op, "gamesummary");
}

}  // namespace
}  // namespace games::common
