/*
 * Checks the info pages that games build from a layout: their grids and columns, their tabs,
 * messages and notice, their five date pickers, and the board cell helpers. Most tests go through
 * one fixture, which builds a page under a bare screen with a fixed clock and five empty picker
 * handles; the page opens and closes pickers through those handles, so a test can see from outside
 * which are open. One test runs against a whole terminal application instead, to show that the
 * page then uses the application's handles, clock and date. Order matters throughout: a page is
 * built before its controls are asked for, and it is shown on the right tab before a press on a
 * picker or its button can count.
 */
#include "shell/info_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/scheduler.h"
#include "games/double_chance/dc_rules.h"
#include "games/single_chance/sc_info.h"
#include "shell/terminal_app.h"
#include "stage/control.h"
#include "terminal_fixture.h"

namespace shell {
namespace {

using stage::Control;
using stage::Event;
using stage::Kind;

// Two games' pages: each game's own.
InfoPageLayout singleChanceLayout() { return games::single_chance::scInfoLayout(); }
InfoPageLayout doubleChanceLayout() { return games::double_chance::dcInfoLayout(); }

using Cols = std::vector<std::pair<std::string, std::string>>;  // header, key

// Keeps just header and key, in grid order, so a whole column table can be compared with one
// EXPECT_EQ. Widths are dropped here; the test of the columns named ahead compares them
// separately.
Cols colsOf(const Control& grid) {
    Cols out;
    for (const auto& c : grid.columns) out.emplace_back(c.header, c.key);
    return out;
}

using shell::testing::at;

struct PageFixture : ::testing::Test {
    core::Scheduler scheduler{0};
    // A handle is set while its picker is open and null once the picker closes, so the tests read
    // these directly to learn the state of each slot.
    std::shared_ptr<Calendar> result, historyFrom, historyTo, reportFrom, reportTo;
    // The slots share the handles above instead of copying them: a picker opened through the page
    // appears in the fixture's own member. Members initialise in declaration order, so this stays
    // below the handles and the scheduler it is given.
    CalendarSlots slots{result, historyFrom, historyTo, reportFrom, reportTo, &scheduler};
    stage::ControlPtr screen = Control::make(Kind::Clip, "screen3");
    // The two styles differ in size and in both flags, so a grid that took the wrong one shows up
    // in the style checks.
    TextFormat format1{"Arial", 17, true, true};
    TextFormat format2{"Arial", 15, false, false};

    // Returns a page that is already built, because the grids, panels and buttons the tests ask it
    // for are found or made under the screen by build(). Calling this twice in one test puts both
    // pages under the same screen, which the shared window test relies on.
    InfoPage make(InfoPageLayout l) {
        // The clock is fixed at 5 March 2026, so a picker opens on that month whatever day the
        // tests run. The expected dates further down, such as 02/03/2026, depend on it.
        InfoPage p(std::move(l), slots, [] { return at(2026, 3, 5); });
        p.build(*screen);
        return p;
    }
};

// ------------------------------------------------------------------ column tables

struct ColumnCase {
    const char* game;
    // A function pointer and not a finished layout, so the layout is made inside the test body and
    // not while the suite is being registered.
    InfoPageLayout (*layout)();
    Cols result, history, report, betDetails;
};

// The fixture already brings in ::testing::Test, so just the parameter interface is added here,
// which supplies GetParam().
class ColumnTables : public PageFixture, public ::testing::WithParamInterface<ColumnCase> {};

// The headers are the same for both games and the keys are not, so each case writes out both. The
// comparison covers order as well: two swapped columns fail it.
TEST_P(ColumnTables, GridsGetTheFixedHeadersWithTheGamesKeysInOrder) {
    const ColumnCase& c = GetParam();
    InfoPage page = make(c.layout());
    page.setColumns(format1, format2);
    EXPECT_EQ(colsOf(page.resultGrid()), c.result);
    EXPECT_EQ(colsOf(page.reportGrid()), c.report);
    EXPECT_EQ(colsOf(*page.betDetails()->find("result_grid")), c.betDetails);
    // The history grid gets its columns when its tab opens.
    EXPECT_TRUE(page.historyGrid().columns.empty());
    // A separate call from setColumns(), which left this grid empty just above. A caller that
    // skips it gets a history list without columns.
    page.setHistoryColumns();
    EXPECT_EQ(colsOf(page.historyGrid()), c.history);
}

// The keys follow no single pattern (double_history_TicketID stands beside doublehistory_id), so
// each is spelled out and not built from a prefix. The lambda at the end names each case after its
// game string, and googletest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(
    InfoPanels, ColumnTables,
    ::testing::Values(
        ColumnCase{"single_chance", singleChanceLayout,
                   {{"Draw Time", "result_drawTime"}, {"Result", "result_result"}},
                   {{"Ticket ID", "history_TicketID"},
                    {"Game ID", "history_id"},
                    {"Play", "history_play"},
                    {"Win", "history_Win"},
                    {"Claim", "history_Claim"},
                    {"Result", "history_result"},
                    {"Draw Time", "history_draw_Time"},
                    {"Ticket Time", "history_Ticket_Time"}},
                   {{"From Date", "fortune_report_date1"},
                    {"To Date", "fortune_report_date2"},
                    {"Sale Point", "fortune_report_sale"},
                    {"Win Point", "fortune_report_win"},
                    {"Commi Point", "fortune_report_comi"},
                    {"NTP Point", "fortune_report_ntp"}},
                   {{"Bet Position", "fortune_betposition"}, {"Bet Amount", "fortune_betamount"}}},
        ColumnCase{"double_chance", doubleChanceLayout,
                   {{"Draw Time", "doubleresult_drawTime"}, {"Result", "doubleresult_result"}},
                   {{"Ticket ID", "double_history_TicketID"},
                    {"Game ID", "doublehistory_id"},
                    {"Play", "doublehistory_play"},
                    {"Win", "double_history_Win"},
                    {"Claim", "double_history_Claim"},
                    {"Result", "double_historyresult"},
                    {"Draw Time", "double_history_draw_Time"},
                    {"Ticket Time", "double_history_Ticket_Time"}},
                   {{"From Date", "double_report_date1"},
                    {"To Date", "double_report_date2"},
                    {"Sale Point", "double_report_sale"},
                    {"Win Point", "double_report_win"},
                    {"Commi Point", "double_report_comi"},
                    {"NTP Point", "double_report_ntp"}},
                   {{"Bet Position", "double_betposition"}, {"Bet Amount", "double_betamount"}}}),
    [](const auto& info) { return std::string(info.param.game); });

TEST_F(PageFixture, GridStylesFollowTheGamesChoiceOfTheTwoRootStyles) {
    InfoPageLayout l = singleChanceLayout();
    l.betDetailsWindow = "triple_betdetails_window";
    // The first entry picks the header's style and the second the cells' style. Making them differ
    // shows that the two are applied independently.
    l.betDetailsGrid = {GridText::Format1, GridText::Format2};  // header and cells apart
    InfoPage page = make(l);
    page.setColumns(format1, format2);
    // The history grid is in this list although it has no columns yet: setColumns() styles it at
    // once, and its columns follow when its tab opens.
    for (Control* g : {&page.resultGrid(), &page.historyGrid(), &page.reportGrid()}) {
        EXPECT_EQ(g->headerStyle.size, 17);
        EXPECT_TRUE(g->headerStyle.bold);
        EXPECT_TRUE(g->style.centred);
    }
    // Header from format1 (17, bold), cells from format2 (15, not bold), as chosen in the layout
    // above.
    const Control& bg = page.betDetailsGrid();
    EXPECT_EQ(bg.headerStyle.size, 17);
    EXPECT_TRUE(bg.headerStyle.bold);
    EXPECT_EQ(bg.style.size, 15);
    EXPECT_FALSE(bg.style.bold);
}

// ------------------------------------------------------------------ the page

TEST_F(PageFixture, BuildsThePageAndWindowWithTheirNamedControlsHidden) {
    InfoPage page = make(singleChanceLayout());
    Control& p = screen->at("fortune_info_page");
    EXPECT_FALSE(p.visible);
    EXPECT_TRUE(p.preparedHidden) << "opened on a press, the page is made ready while its screen shows";
    for (const char* tab : {"info_result", "info_gamehistory", "info_report", "info_rules"})
        EXPECT_TRUE(p.at(tab).preparedHidden) << tab << ": the page may open on it, its tables made ready with it";
    // Dotted paths step down from the page through a panel to a control. Some names recur on
    // different levels, such as info_txt on the page and info.info_txt inside the notice, so the
    // full path matters.
    for (const char* path :
         {"result_btn", "history_btn", "rules_btn", "report_btn", "info_rules", "info_txt", "info", "info.info_txt",
          "close_btn", "info_result.result_grid", "info_result.select_date", "info_result.rsltCalendar",
          "info_result.view_result", "info_gamehistory.history_grid", "info_gamehistory.fromDate",
          "info_gamehistory.toDate", "info_gamehistory.rprtFrmCalendar", "info_gamehistory.rprtToCalendar",
          "info_gamehistory.view_result", "info_gamehistory.loadvalues_btn", "info_gamehistory.details_btn",
          "info_gamehistory.reprint", "info_gamehistory.cancel", "info_gamehistory.claim",
          "info_gamehistory.allClaim", "info_gamehistory.unclaimed", "info_gamehistory.infoPage_txt",
          "info_report.report_grid", "info_report.fromDate", "info_report.toDate", "info_report.rprtFrmCalendar",
          "info_report.rprtToCalendar", "info_report.view_result", "info_report.reportPrint"})
        EXPECT_NE(p.find(path), nullptr) << path;
    EXPECT_EQ(p.at("info_gamehistory.loadvalues_btn").kind(), Kind::Button);
    EXPECT_EQ(p.at("info_gamehistory.history_grid").kind(), Kind::Grid);
    // One pose for the chosen tab and one for the others; showTab() switches between them.
    EXPECT_EQ(p.at("result_btn").poseCount(), 2);
    EXPECT_FALSE(p.at("info").visible);
    EXPECT_FALSE(p.at("info_gamehistory.infoPage_txt").text.empty());

    Control& w = screen->at("fortune_betdetails_window");
    EXPECT_FALSE(w.visible);
    EXPECT_NE(w.find("result_grid"), nullptr);
    EXPECT_NE(w.find("close_btn"), nullptr);

    // Building again binds to what stands there.
    Control* grid = &page.historyGrid();
    // The same address afterwards means that a second build made no new grid, so pointers taken
    // from the first build stay good.
    page.build(*screen);
    EXPECT_EQ(&page.historyGrid(), grid);
}

// The second layout is copied from the first, so the window name is the same while the page name
// and keys differ. build() then finds the window the first page made and binds to it.
TEST_F(PageFixture, TwoGamesPlacingOneWindowNameShareItAndEachSetsItsOwnColumns) {
    InfoPageLayout joker = singleChanceLayout();
    joker.page = "joker_info_page";
    joker.betDetailsWindow = "pakkho_betdetails_window";
    joker.betDetailsKeys = {"joker_betposition", "joker_betamount"};
    InfoPageLayout ace = joker;
    ace.page = "ace_info_page";
    ace.betDetailsKeys = {"ace_betposition", "ace_betamount"};
    InfoPage a = make(joker);
    InfoPage b = make(ace);
    EXPECT_EQ(a.betDetails(), b.betDetails());
    a.setColumns(format1, format2);
    EXPECT_EQ(a.betDetailsGrid().columns[0].key, "joker_betposition");
    b.setColumns(format1, format2);
    // Read through the first page although the second one set the columns: there is one grid, and
    // the last setColumns() call decides its keys. A page sharing a window therefore cannot count
    // on its earlier keys still being there.
    EXPECT_EQ(a.betDetailsGrid().columns[0].key, "ace_betposition");
    EXPECT_EQ(a.betDetailsGrid().columns[1].header, "Bet Amount");
}

TEST_F(PageFixture, ChoosingATabShowsItsPanelAndMarksItsButton) {
    InfoPage page = make(doubleChanceLayout());
    const InfoTab tabs[] = {InfoTab::Result, InfoTab::History, InfoTab::Rules, InfoTab::Report};
    // Each tab is opened in turn and all four buttons and panels are checked each time, so a panel
    // left visible from the previous tab is noticed. Pose 1 marks the chosen button and pose 2 the
    // rest.
    for (InfoTab shown : tabs) {
        page.showTab(shown);
        EXPECT_EQ(page.shownTab(), shown);
        for (InfoTab t : tabs) {
            EXPECT_EQ(page.tabButton(t).pose(), t == shown ? 1 : 2);
            EXPECT_EQ(page.panelOf(t).visible, t == shown);
        }
    }
    // The loop ended on the report tab, so the rules tab is opened again before its pose is read.
    page.showTab(InfoTab::Rules);
    EXPECT_EQ(page.rulesPanel().pose(), 3);
}

TEST_F(PageFixture, MessagesGoToTheLineAndTheNoticeWhichHidesItself) {
    InfoPage page = make(singleChanceLayout());
    // The message line and the notice are separate: setMessage() writes a text that stays, while
    // notify() shows a clip that plays and then hides.
    page.setMessage("No data found !!!");
    EXPECT_EQ(page.messageLine().text, "No data found !!!");
    page.notify("Ticket Reprinted Successfully");
    Control& n = page.notice();
    EXPECT_TRUE(n.visible);
    EXPECT_TRUE(n.playing());
    EXPECT_EQ(n.pose(), 2);
    EXPECT_EQ(n.at("info_txt").text, "Ticket Reprinted Successfully");
    // Steps the notice by hand in place of a running clock. The loop ends as soon as the notice
    // hides, and the bound keeps the test from running forever if it does not.
    for (int i = 0; i < InfoPage::kNoticePoses && n.visible; ++i) n.advancePose();
    EXPECT_FALSE(n.visible);
    page.notify("again");
    // Ends a notice that is still on show without playing it through.
    page.hideNotice();
    EXPECT_FALSE(n.visible);
}

// The page names the text styles its pickers draw with, so that their fonts
// are loaded before the first picker opens: every text of every slot's
// picker is among them.
TEST_F(PageFixture, ThePageNamesTheTextStylesOfEveryPickerItOpens) {
    InfoPage page = make(doubleChanceLayout());
    const auto& ahead = page.page().stylesAhead;
    // A style matches on font, size and bold together. Centring is not compared, since it moves a
    // text without changing the font needed to draw it.
    auto named = [&](const stage::TextStyle& s) {
        for (const auto& a : ahead)
            if (a.font == s.font && a.size == s.size && a.bold == s.bold) return true;
        return false;
    };
    for (CalendarSlot slot : kCalendarSlots) {
        // Opening a history or report picker closes the ones before it, so the control pointers
        // gathered below are good for this pass alone and the list is made anew for each slot.
        Calendar& cal = page.openPicker(slot);
        std::vector<const Control*> texts = {&cal.monthPickerCB(), &cal.yearPickerNS()};
        for (int i = 0; i < Calendar::kCellCount; ++i) texts.push_back(&cal.cell(i));
        for (int i = 0; i < 7; ++i) texts.push_back(&cal.dayLabel(i));
        for (const Control* c : texts) EXPECT_TRUE(named(c->style)) << calendarSlotName(slot) << " " << c->name();
    }
}

// The parts the page names as made when it is used are the result's
// picker's own as it shows on the page: day cells showing each day a month
// may show, the card, the month list, the year stepper and the weekday
// labels, of the same kind, artwork, poses, size, style and place (their
// pictures and their texts' glyphs are made ahead at that size).
TEST_F(PageFixture, ThePageNamesThePartsOfItsResultsPickerAsTheyShow) {
    InfoPage page = make(doubleChanceLayout());
    // Copied, not referenced, so the list stays as it was when the picker is opened further down.
    const auto ahead = page.page().partsAhead;
    std::set<std::string> texts;
    for (const auto& part : ahead)
        if (!part->text.empty()) texts.insert(part->text);
    std::set<std::string> shown(Calendar::weekDays.begin(), Calendar::weekDays.end());
    for (int day = 1; day <= 31; ++day) shown.insert(std::to_string(day));
    // The sets must be equal, so a missing day fails and so does an extra text, such as a month
    // name on the month list.
    EXPECT_EQ(texts, shown) << "a text of the picker named ahead for each day and weekday";
    for (const char* part : {"calendar_bg", "monthPickerCB", "yearPickerNS"})
        EXPECT_EQ(std::count_if(ahead.begin(), ahead.end(), [&](const auto& c) { return c->name() == part; }), 1)
            << part;
    Calendar& cal = page.openPicker(CalendarSlot::Result);
    // Adds up the offsets from a control to the page, leaving out the page's own, so controls with
    // different parents can be compared. For instance, a cell at x 10 in a picker at 200 on a
    // panel at 5 gives 215.
    auto onPage = [&](const Control& c) {
        double x = 0, y = 0;
        for (const Control* a = &c; a && a != &page.page(); a = a->parent()) {
            x += a->x;
            y += a->y;
        }
        return std::pair{x, y};
    };
    for (const auto& part : ahead) {
        SCOPED_TRACE(part->name());
        // Parts are paired with the picker's own controls by name, among its direct children. The
        // check after this must stop the test, because the lines below read through the pointer.
        const Control* own = cal.control()->child(part->name());
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(part->kind(), own->kind());
        EXPECT_EQ(part->skin, own->skin);
        EXPECT_EQ(part->poseCount(), own->poseCount());
        EXPECT_EQ(part->width, own->width);
        EXPECT_EQ(part->height, own->height);
        EXPECT_EQ(std::tie(part->style.font, part->style.size, part->style.bold, part->style.centred),
                  std::tie(own->style.font, own->style.size, own->style.bold, own->style.centred));
        EXPECT_EQ(onPage(*part), onPage(*own));
    }
}

// The history list gets its columns only as its tab opens (a hidden page's
// list has none); it names them ahead, the very columns the tab sets, so
// that its table is made with them while the page is hidden.
TEST_F(PageFixture, TheHistoryListNamesAheadTheColumnsItsTabSets) {
    for (const InfoPageLayout& layout : {singleChanceLayout(), doubleChanceLayout()}) {
        InfoPage page = make(layout);
        Control& grid = page.historyGrid();
        EXPECT_TRUE(grid.columns.empty()) << layout.page;
        page.setHistoryColumns();
        ASSERT_FALSE(grid.columns.empty());
        // Both checks stop the test on failure: an empty list would leave the loop nothing to
        // compare, and unequal sizes would make it index past the end of the shorter one.
        ASSERT_EQ(grid.columnsAhead.size(), grid.columns.size()) << layout.page;
        for (std::size_t i = 0; i < grid.columns.size(); ++i) {
            EXPECT_EQ(grid.columnsAhead[i].header, grid.columns[i].header);
            EXPECT_EQ(grid.columnsAhead[i].key, grid.columns[i].key);
            EXPECT_EQ(grid.columnsAhead[i].width, grid.columns[i].width);
        }
    }
}

TEST_F(PageFixture, ResultPickerReplacesOnlyItselfWhileHistoryAndReportPickersCloseAllFirst) {
    InfoPage page = make(singleChanceLayout());
    // A row and a message are put in first so that clearing them can be seen once the result
    // picker is open.
    page.resultGrid().rows.push_back({{"result_drawTime", "x"}});
    page.setMessage("old");

    page.openPicker(CalendarSlot::HistoryFrom);
    ASSERT_TRUE(historyFrom);
    Calendar& r = page.openPicker(CalendarSlot::Result);
    EXPECT_TRUE(page.resultGrid().rows.empty());
    EXPECT_EQ(page.messageLine().text, "");
    EXPECT_TRUE(historyFrom);  // stays open on its (hidden) panel
    EXPECT_EQ(page.resultPanel().child("resultCalendar"), r.control().get());
    EXPECT_EQ(page.historyPanel().child("historyFromCalendar"), historyFrom->control().get());

    // Unlike the result picker, this one closes the others first, whichever panel they are on, so
    // both handles must be empty.
    page.openPicker(CalendarSlot::ReportTo);
    EXPECT_FALSE(result);
    EXPECT_FALSE(historyFrom);
    ASSERT_TRUE(reportTo);
    EXPECT_EQ(page.reportPanel().child("reportToCalendar"), reportTo->control().get());
    EXPECT_EQ(reportTo->currDateTime().month, 3);

    // A picked day lands in the slot's own field; a hidden panel's picker
    // takes no presses.
    Calendar& cal = *reportTo;
    // The cell index is firstDayColumn() + day - 1, so + 1 is the 2nd. The page has not been shown
    // yet, and a result of 0 means the press reached no handler.
    EXPECT_EQ(cal.cell(cal.firstDayColumn() + 1).dispatch(Event::Press), 0);
    page.show();
    page.showTab(InfoTab::Report);
    cal.cell(cal.firstDayColumn() + 1).dispatch(Event::Press);
    EXPECT_EQ(page.reportToDate().text, "02/03/2026");
    EXPECT_EQ(page.reportFromDate().text, "");
    // A pick also closes the picker and empties its handle, so the reference to it taken above
    // must not be used from here on.
    EXPECT_FALSE(reportTo);

    // This order leaves two pickers open for the teardown, since the result picker does not close
    // the history one. The other way round, the history picker would close the result picker
    // first.
    page.openPicker(CalendarSlot::HistoryTo);
    page.openPicker(CalendarSlot::Result);
    page.teardownPickers();
    EXPECT_FALSE(result || historyFrom || historyTo || reportFrom || reportTo);
}

TEST_F(PageFixture, ResultViewTakesAnOpenPickersDayOrLeavesTheField) {
    InfoPage page = make(singleChanceLayout());
    page.show();
    page.showTab(InfoTab::Result);
    page.selectDate().text = "05/03/2026";
    EXPECT_FALSE(page.takeResultPick());  // nothing open

    page.openPicker(CalendarSlot::Result);
    // The return value tells whether a picker was open, not whether a day was picked. With no pick
    // the old text stays, and the picker is closed in either case.
    EXPECT_TRUE(page.takeResultPick());  // open, nothing picked: field kept
    EXPECT_EQ(page.selectDate().text, "05/03/2026");
    EXPECT_FALSE(result);

    Calendar& cal = page.openPicker(CalendarSlot::Result);
    // With the press handlers removed, the pick is recorded but nothing writes the field or closes
    // the picker. takeResultPick() then has to fetch the day itself: + 10 is the 11th.
    cal.offAllPress();  // a pick still standing in an open picker
    cal.cell(cal.firstDayColumn() + 10).dispatch(Event::Press);
    EXPECT_TRUE(page.takeResultPick());
    EXPECT_EQ(page.selectDate().text, "11/03/2026");
    EXPECT_EQ(page.resultPanel().child("resultCalendar"), nullptr);
}

TEST_F(PageFixture, PickerButtonsOpenTheirSlotsAfterTheGamesOwnStep) {
    InfoPage page = make(singleChanceLayout());
    std::vector<CalendarSlot> before;
    // One handler key for each slot. Binding again under the same keys replaces the earlier
    // handlers and does not add to them.
    const std::array<std::string, kCalendarSlotCount> keys = {
        "displayCalendar", "select_fortunesummary_fromDate", "select_fortunesummary_toDate", "select_fromDate",
        "select_toDate"};
    page.bindPickerButtons(keys, [&](CalendarSlot s) { before.push_back(s); });
    page.bindPickerButtons(keys, [&](CalendarSlot s) { before.push_back(s); });  // again: one attachment
    page.show();
    page.showTab(InfoTab::Report);
    // A result of 1 shows that a single handler ran even though the buttons were bound twice. The
    // report tab has to be open first, because a hidden panel takes no presses.
    EXPECT_EQ(page.pickerButton(CalendarSlot::ReportFrom).dispatch(Event::Press), 1);
    EXPECT_TRUE(reportFrom);
    page.showTab(InfoTab::History);
    EXPECT_EQ(page.pickerButton(CalendarSlot::HistoryTo).dispatch(Event::Press), 1);
    EXPECT_FALSE(reportFrom);
    EXPECT_TRUE(historyTo);
    // One entry for each press, in order; a doubled binding would have left four.
    EXPECT_EQ(before, (std::vector<CalendarSlot>{CalendarSlot::ReportFrom, CalendarSlot::HistoryTo}));
}

TEST_F(PageFixture, SelectedHistoryRowGivesItsTicketId) {
    InfoPage page = make(singleChanceLayout());
    auto& g = page.historyGrid();
    // The id is looked up under the key this game's layout gives the ticket column, so the rows
    // here must use that same key.
    g.rows = {{{"history_TicketID", "T-1"}}, {{"history_TicketID", "T-2"}}};
    EXPECT_EQ(page.selectedTicketId(), "");
    // Rows count from 0, so 1 is the second row. With no row selected, the id above was an empty
    // text and not an error.
    g.selectedRow = 1;
    EXPECT_EQ(page.selectedTicketId(), "T-2");
    g.selectedRow = 5;  // a stale selection past the rows
    EXPECT_FALSE(page.selectedHistoryRow());
}

// Day and month arrive as ready texts and the year is taken from the time, padded to four digits:
// 999 becomes 0999.
TEST(InfoPanels, StartupDateTextIsDayMonthAndFourDigitYear) {
    EXPECT_EQ(startupDateText("05", "03", at(2026, 3, 5)), "05/03/2026");
    EXPECT_EQ(startupDateText("31", "12", at(999, 12, 31)), "31/12/0999");
}

TEST(InfoPanels, OnTheTerminalThePageUsesTheRootsSlotsClockAndStartupDate) {
    shell::testing::Terminal t;  // the login screen shown: start-up done
    TerminalApp& app = *t.app;
    EXPECT_EQ(startupDateText(app), "05/03/2026");
    InfoPageLayout l = singleChanceLayout();
    // A page name of its own, so that build() makes a new page on the login screen and does not
    // bind to one standing there.
    l.page = "calendar_check_page";
    l.betDetailsWindow.clear();
    InfoPage page(app, l);
    page.build(app.screenRoot(kLoginScreen));
    page.show();
    page.showTab(InfoTab::History);
    Calendar& cal = page.openPicker(CalendarSlot::HistoryTo);
    // The picker sits in the application's own handle, which shows that a page made from the
    // application uses its slots and keeps none of its own.
    EXPECT_EQ(app.historyToCalendar.get(), &cal);
    EXPECT_EQ(cal.currDateTime().year, 2026);
    EXPECT_EQ(cal.shownMonth(), 3);
    cal.cell(cal.firstDayColumn() + 17).dispatch(Event::Press);
    EXPECT_EQ(page.historyToDate().text, "18/03/2026");
    EXPECT_FALSE(app.historyToCalendar);
    t.rt.scheduler().advance(0);
    page.openPicker(CalendarSlot::Result);
    page.openPicker(CalendarSlot::ReportFrom);  // closes the result picker first
    EXPECT_FALSE(app.resultCalendar);
    // Works from the slots alone, without the page. It empties the handle and also takes the
    // picker's control off the panel, as the last check shows.
    CalendarTeardown(CalendarSlots::of(app));
    EXPECT_FALSE(app.reportFromCalendar);
    EXPECT_EQ(page.reportPanel().child("reportFromCalendar"), nullptr);
}

// ------------------------------------------------------------------ board cell

TEST(InfoPanels, BoardCellTextsTakeNoPressesAndTheStakeShowsFromPoseTwo) {
    auto board = Control::make(Kind::Clip, "double_window");
    Control& cell = buildBoardCell(*board, "point_5", "05", 0, 0, 60, 50);
    int pressed = 0;
    cell.on(Event::Press, "double_bet_fn", [&] { ++pressed; });
    EXPECT_EQ(cell.at("no_txt").text, "05");
    EXPECT_EQ(cell.pose(), 1);
    EXPECT_FALSE(cell.at("value_txt").visible);
    // Ends on 1 so that the stake is seen to hide again after it was shown. It shows at poses 2
    // and 3, while the number text stays closed to input at every pose.
    for (int pose : {2, 3, 1}) {
        setBoardCellPose(cell, pose);
        EXPECT_EQ(cell.pose(), pose);
        EXPECT_EQ(cell.at("value_txt").visible, pose >= 2);
        EXPECT_FALSE(cell.at("no_txt").takesInput());
        EXPECT_FALSE(cell.at("value_txt").takesInput());
    }
    // Neither text takes input, so a press over them is left to the cell, whose one handler runs
    // once.
    EXPECT_EQ(cell.dispatch(Event::Press), 1);
    EXPECT_EQ(pressed, 1);
}

}  // namespace
}  // namespace shell
