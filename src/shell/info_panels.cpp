/*
 * Builds a ticket game's information page as a tree of named stage controls and drives it through
 * one object. Free builder functions lay out the panels and the bet-details window; build()
 * assembles them and keeps plain pointers to the results, so it has to run before any method that
 * reaches a control. Controls are found again by name inside their panel, so a name given in a
 * builder must agree with the name looked up later. Afterwards setColumns() and
 * setHistoryColumns() shape the grids from the game's keys, showTab() switches panels, and
 * openPicker() and takeResultPick() handle the date pickers. The board cell builder and its pose
 * setter stand apart from the page.
 */
#include "shell/info_panels.h"

#include <stdexcept>
#include <utility>

#include "shell/controls.h"
#include "shell/terminal_app.h"

namespace shell {

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGold = 0xF2C14E;

// Pairs headers[i] with the key that keys[i] points to, so both lists must be in the same column
// order and no pointer may be null. N is given at each call, which makes the compiler reject a
// header list of another length. Widths start at 0; historyColumns replaces them.
template <std::size_t N>
std::vector<stage::GridColumn> columnsOf(const std::array<std::string, N>& headers,
                                         const std::array<const std::string*, N>& keys) {
    std::vector<stage::GridColumn> cols;
    cols.reserve(N);
    for (std::size_t i = 0; i < N; ++i) cols.push_back(stage::GridColumn{headers[i], *keys[i], 0});
    return cols;
}

stage::Control& addClip(stage::Control& parent, const std::string& name, const std::string& skin, double x, double y,
                        double w, double h) {
    return addSkinned(parent, stage::Kind::Clip, name, skin, x, y, w, h);
}

// A clip used as a button: its artwork carries its label.
stage::Control& addClipButton(stage::Control& parent, const std::string& name, const std::string& skin, double x,
                              double y, double w = 150, double h = 56) {
    auto& c = addClip(parent, name, skin, x, y, w, h);
    c.handCursor = true;
    return c;
}

stage::Control& addText(stage::Control& parent, const std::string& name, const std::string& text, double x, double y,
                        double w, double h, double size, bool bold, bool centred, std::uint32_t color = kWhite) {
    auto& t = addStyled(parent, stage::Kind::Text, name, x, y, w, h, size, bold, centred, color);
    t.text = text;
    t.editable = false;
    t.handCursor = false;
    return t;
}

// A day field: the text stands inside the box that the panel's artwork
// draws at (x, y, 180, 48).
stage::Control& addDateField(stage::Control& parent, const std::string& name, double x, double y) {
    // Leaves 6 free at the left and right of the 180 wide box (6 + 168 + 6), and 10 above and 8
    // below the text in its 48 of height.
    auto& t = addText(parent, name, "", x + 6, y + 10, 168, 30, 21, true, true);
    return t;
}

stage::Control& addGrid(stage::Control& parent, const std::string& name, double x, double y, double w, double h) {
    auto& g = parent.add(stage::Kind::Grid, name).setBounds(x, y, w, h);
    // The layout settings the panels apply when made.
    g.rowHeight = kPanelGridRowHeight;
    // -1 means that no row is selected; selectedHistoryRow relies on it.
    g.selectedRow = -1;
    g.color = kWhite;
    return g;
}

// A panel at (x, y) with its artwork "panels/<name>" laid at (bgX, 0).
stage::Control& addPanel(stage::Control& parent, const std::string& name, double x, double y, double bgX) {
    auto& p = parent.add(stage::Kind::Clip, name);
    p.x = x;
    p.y = y;
    p.handCursor = false;
    addClip(p, "panel_bg", "panels/" + name, bgX, 0, 1200, 560);
    return p;
}

// The from and to day fields of a panel, each with its picker button.
void addDateRange(stage::Control& panel, double fromX, double toX) {
    // The button starts 8 past the 180 wide box, at fromX + 188, and ends at fromX + 248. In the
    // history panel the first field at -540 puts its button at -352 to -292, which leaves 12
    // before the second field at -280.
    addDateField(panel, "fromDate", fromX, 56);
    addClipButton(panel, "rprtFrmCalendar", "panels/calendar_btn", fromX + 188, 52, 60, 56);
    addDateField(panel, "toDate", toX, 56);
    addClipButton(panel, "rprtToCalendar", "panels/calendar_btn", toX + 188, 52, 60, 56);
}

}  // namespace

// ------------------------------------------------------------------ grid columns

std::vector<stage::GridColumn> resultColumns(const ResultColumnKeys& k) {
    return columnsOf<2>(kResultHeaders, {&k.drawTime, &k.result});
}

std::vector<stage::GridColumn> historyColumns(const HistoryColumnKeys& k) {
    // The keys must follow the order of kHistoryHeaders, not the order in which a game's data
    // happens to name them.
    auto cols = columnsOf<8>(kHistoryHeaders, {&k.ticketId, &k.gameId, &k.play, &k.win, &k.claim, &k.result,
                                               &k.drawTime, &k.ticketTime});
    // The two date-time columns need the room of "05/03/2026 12:00:00PM".
    const double widths[] = {120, 110, 100, 100, 100, 150, 240, 240};  // the panel grid's 1160
    // widths is indexed by column, so a ninth column needs a ninth width here. The eight present
    // add up to 1160, the width that buildHistoryPanel gives the grid.
    for (std::size_t i = 0; i < cols.size(); ++i) cols[i].width = widths[i];
    return cols;
}

std::vector<stage::GridColumn> reportColumns(const ReportColumnKeys& k) {
    return columnsOf<6>(kReportHeaders, {&k.fromDate, &k.toDate, &k.sale, &k.win, &k.commi, &k.ntp});
}

std::vector<stage::GridColumn> betDetailsColumns(const BetDetailsColumnKeys& k) {
    return columnsOf<2>(kBetDetailsHeaders, {&k.position, &k.amount});
}

// ------------------------------------------------------------------ text styles

stage::TextStyle toTextStyle(const TextFormat& f) {
    // An empty font name or a size of 0 or less leaves the default of stage::TextStyle in place,
    // while bold and centred are taken over in either case.
    stage::TextStyle s;
    if (!f.font.empty()) s.font = f.font;
    if (f.size > 0) s.size = f.size;
    s.bold = f.bold;
    s.centred = f.centred;
    return s;
}

void styleGrid(stage::Control& grid, const TextFormat& header, const TextFormat& cells) {
    grid.headerStyle = toTextStyle(header);
    grid.style = toTextStyle(cells);
    // Marks the grid as changed after both styles are set, so that one call covers the two
    // assignments.
    grid.touch();
}

// ------------------------------------------------------------------ panels

stage::Control& buildResultPanel(stage::Control& parent, double x, double y) {
    // The artwork offset and the panel's x go together: build() puts this panel at 40 with offset
    // 0, history at 600 with -560 and report at 1160 with -1120, so the three artworks start at 40
    // on the page. Moving a panel without changing its offset breaks that match.
    auto& p = addPanel(parent, "info_result", x, y, 0);
    addDateField(p, "select_date", 40, 56);
    addClipButton(p, "rsltCalendar", "panels/calendar_btn", 230, 52, 60, 56);
    addClipButton(p, "view_result", "panels/view_btn", 304, 52, 150, 56);
    addGrid(p, "result_grid", 500, 24, 680, 516);
    p.setPoseCount(1);
    p.gotoAndStop(1);
    return p;
}

stage::Control& buildHistoryPanel(stage::Control& parent, double x, double y) {
    auto& p = addPanel(parent, "info_gamehistory", x, y, -560);
    // The x values are negative because the panel's own point lies well inside its artwork, which
    // runs from -560 to 640. The pickers are placed from the same point, so shifting it would move
    // them too.
    addDateRange(p, -540, -280);
    addClipButton(p, "view_result", "panels/view_btn", -20, 52, 150, 56);
    addStyled(p, stage::Kind::Button, "loadvalues_btn", 142, 52, 150, 56, 20, true, true, kWhite).text = "Refresh";
    addText(p, "infoPage_txt", "Select a ticket, then an action below", 306, 66, 324, 30, 16, false, true, kGold);
    auto& grid = addGrid(p, "history_grid", -540, 122, 1160, 354);
    grid.selectedRow = -1;  // one row at a time
    const char* actions[] = {"details_btn", "reprint", "cancel", "claim", "allClaim", "unclaimed"};
    const char* skins[] = {"panels/details_btn", "panels/reprint_btn", "panels/cancel_btn",
                           "panels/claim_btn",   "panels/claim_all_btn", "panels/unclaimed_btn"};
    // Names and skins are matched by index, so the two arrays must be changed together. Each
    // button is 182 wide with a step of 194, which leaves 12 between them; the last one, i = 5,
    // stands at 430 and ends at 612, inside the grid's right edge at 620.
    for (int i = 0; i < 6; ++i) addClipButton(p, actions[i], skins[i], -540 + 194 * i, 490, 182, 56);
    p.setPoseCount(1);
    p.gotoAndStop(1);
    return p;
}

stage::Control& buildReportPanel(stage::Control& parent, double x, double y) {
    auto& p = addPanel(parent, "info_report", x, y, -1120);
    addDateRange(p, -1100, -500);
    addClipButton(p, "view_result", "panels/view_btn", -236, 52, 150, 56);
    addClipButton(p, "reportPrint", "panels/print_btn", -74, 52, 150, 56);
    // The height comes to 2 * 36 + 4 = 76, so it follows a change of kPanelGridRowHeight.
    addGrid(p, "report_grid", -1100, 124, 1160, 2 * kPanelGridRowHeight + 4);
    return p;
}

stage::Control& buildBetDetailsWindow(stage::Control& screen, const std::string& name, double x, double y) {
    // An existing window is returned just as it stands: its place and its visibility are not
    // reset, and x and y are ignored.
    if (auto* existing = screen.child(name)) return *existing;
    auto& w = addClip(screen, name, "panels/bet_details", x, y, 600, 520);
    addGrid(w, "result_grid", 20, 84, 560, 416);
    addClipButton(w, "close_btn", "panels/close_btn", 526, 12, 60, 60);
    w.visible = false;
    return w;
}

stage::Control& buildBoardCell(stage::Control& parent, const std::string& name, const std::string& label, double x,
                               double y, double width, double height) {
    auto& c = addClip(parent, name, "panels/board_cell", x, y, width, height);
    c.setPoseCount(kBoardCellPoses);
    c.handCursor = true;
    // Places and text sizes are shares of the cell's height. At a height of 100 the label runs
    // from 8 to 58 in size 34, and the stake from 58 to 94 in size 24, so the two meet without
    // overlapping.
    auto& no = addText(c, "no_txt", label, 0, height * 0.08, width, height * 0.5, height * 0.34, true, true);
    auto& value = addText(c, "value_txt", "", 0, height * 0.58, width, height * 0.36, height * 0.24, false, true, kGold);
    no.armed = false;
    value.armed = false;
    // Runs after both texts exist, because it finds them by name; pose 1 also hides the stake
    // text.
    setBoardCellPose(c, 1);
    return c;
}

// Either text may be absent, in which case it is skipped. The texts are disarmed again at each
// pose change, so a press on them still goes to the cell.
void setBoardCellPose(stage::Control& cell, int pose) {
    cell.gotoAndStop(pose);
    if (auto* no = cell.child("no_txt")) {
        no->armed = false;
        no->touch();
    }
    if (auto* value = cell.child("value_txt")) {
        value->armed = false;
        // Reads the pose back from the cell, so the stake text follows the pose the cell is really
        // in and not the number asked for.
        value->visible = cell.pose() >= 2;
        value->touch();
    }
}

// ------------------------------------------------------------------ the page

std::string startupDateText(const std::string& currentDay, const std::string& currentMonth,
                            const core::DateTime& startupDate) {
    // Only the year is padded: year 26 gives "0026". Day and month are inserted as they come, so
    // "05", "03" and 2026 give "05/03/2026", whereas "5" would stay one digit.
    std::string year = std::to_string(startupDate.year);
    while (year.size() < 4) year.insert(year.begin(), '0');
    return currentDay + "/" + currentMonth + "/" + year;
}

// Of rprt_toDateay only the year is used; the day and the month come from the app's two text
// fields.
std::string startupDateText(const TerminalApp& app) {
    return startupDateText(app.currentDay, app.currentMonth, app.rprt_toDateay);
}

// Touches no stage control: the page and panel pointers stay null until build() sets them.
InfoPage::InfoPage(InfoPageLayout layout, CalendarSlots pickers, std::function<core::DateTime()> now)
    : layout_(std::move(layout)), pickers_(pickers), now_(std::move(now)) {}

// The clock function holds a reference to app, so app has to outlive this page object.
InfoPage::InfoPage(TerminalApp& app, InfoPageLayout layout)
    : InfoPage(std::move(layout), CalendarSlots::of(app), [&app]() { return app.runtime.wallNow(); }) {}

// The page is made only if the screen has no child of the layout's name. Either way the pointers
// are set anew and the history tab is chosen, but a page that already stands keeps its visibility,
// so a caller who needs it hidden calls hide().
void InfoPage::build(stage::Control& screen) {
    stage::Control* page = screen.child(layout_.page);
    if (!page) {
        auto& p = screen.add(stage::Kind::Clip, layout_.page).setBounds(0, 0, 1280, 720);
        p.handCursor = false;
        // A full-screen backdrop that takes the presses meant for the game
        // screen below while the page shows.
        addClip(p, "page_bg", "panels/info_page", 0, 0, 1280, 720).handCursor = false;
        const char* tabs[] = {"result_btn", "history_btn", "rules_btn", "report_btn"};
        const char* tabSkins[] = {"panels/tab_result", "panels/tab_history", "panels/tab_rules", "panels/tab_report"};
        // Tabs are 214 wide with a step of 226, so they start at 40, 266, 492 and 718. Their names
        // must match those in tabButton(). Pose 2 is the look of a tab that is not chosen;
        // showTab() at the end of build() gives one of them pose 1.
        for (int i = 0; i < 4; ++i) {
            auto& t = addClipButton(p, tabs[i], tabSkins[i], 40 + 226 * i, 12, 214, 62);
            t.setPoseCount(2);
            t.gotoAndStop(2);
        }
        addClipButton(p, "close_btn", "panels/close_btn", 1196, 12, 64, 64);
        auto& rules = addClip(p, "info_rules", "panels/info_rules", 40, 84, 1200, 560);
        rules.setPoseCount(kRulesPoses);
        rules.gotoAndStop(1);
        buildResultPanel(p, 40, 84);
        // (The list's columns are set at each opening of its tab: its table
        // is made ahead with them.)
        buildHistoryPanel(p, 600, 84).at("history_grid").columnsAhead = historyColumns(layout_.historyKeys);
        buildReportPanel(p, 1160, 84);
        // The notice below has a text of the same name. messageLine() looks it up from the page
        // and notify() from the notice, so the two must keep different parents.
        addText(p, "info_txt", "", 40, 658, 1140, 40, 20, true, false, kGold);
        auto& notice = addClip(p, "info", "panels/notice", 390, 280, 500, 150);
        notice.setPoseCount(kNoticePoses);
        // The notice hides itself on reaching its last pose, so notify() needs no timer of its
        // own.
        notice.hideAtPose(kNoticePoses);
        notice.gotoAndStop(1);
        notice.visible = false;
        notice.handCursor = false;
        addText(notice, "info_txt", "", 24, 52, 452, 60, 22, true, true);
        p.visible = false;
        p.preparedHidden = true;  // (its artwork and widgets made while the game screen idles)
        // The page opens on one tab or another (a game's button opens it on
        // its results, its history's button on the history): each tab's
        // panel is made ready as the page is, its tables' pictures with it.
        for (const char* tab : {"info_result", "info_gamehistory", "info_report", "info_rules"})
            p.at(tab).preparedHidden = true;
        // The pickers the page opens draw in fonts of their own: loaded ahead.
        for (CalendarSlot slot : kCalendarSlots)
            for (const auto& style : Calendar::textStyles(calendarSlotArgs(slot))) p.stylesAhead.push_back(style);
        // (Their day cells, cards, month lists and year steppers all look
        // alike: those of the result's picker, placed on the page as it shows
        // in its panel, so that their pictures are made at the size it draws.)
        p.partsAhead = Calendar::partsLike(calendarSlotArgs(CalendarSlot::Result), now_());
        // The parts are placed relative to the result panel but are held by the page, so the
        // panel's position is added. With the panel at (40, 84), a part at (10, 20) moves to (50,
        // 104).
        const stage::Control& results = p.at("info_result");
        for (const auto& part : p.partsAhead) {
            part->x += results.x;
            part->y += results.y;
        }
        page = &p;
    }
    // These are plain pointers to controls that belong to the screen. They have to be set again
    // through build() if the page is ever made anew.
    page_ = page;
    result_ = &page->at("info_result");
    history_ = &page->at("info_gamehistory");
    report_ = &page->at("info_report");
    rules_ = &page->at("info_rules");
    // Stays null for a game that names no window, so betDetailsGrid() may be called only when
    // betDetails() is not null.
    betDetails_ = layout_.betDetailsWindow.empty() ? nullptr : &buildBetDetailsWindow(screen, layout_.betDetailsWindow);
    // Comes after the pointers are set, since showTab() reaches the panels through them. It also
    // hides the other three panels, which were built visible or left so by an earlier use.
    showTab(InfoTab::History);
}

stage::Control& InfoPage::tabButton(InfoTab tab) const {
    switch (tab) {
        case InfoTab::Result: return page_->at("result_btn");
        case InfoTab::History: return page_->at("history_btn");
        case InfoTab::Rules: return page_->at("rules_btn");
        case InfoTab::Report: return page_->at("report_btn");
    }
    // Reached only with a value outside the four tabs; a new tab needs a case here, in panelOf()
    // and in the list inside showTab().
    throw std::out_of_range("tab");
}

stage::Control& InfoPage::panelOf(InfoTab tab) const {
    switch (tab) {
        case InfoTab::Result: return *result_;
        case InfoTab::History: return *history_;
        case InfoTab::Rules: return *rules_;
        case InfoTab::Report: return *report_;
    }
    throw std::out_of_range("tab");
}

// The from and to slots of a range share one panel, so their pickers hang in the same parent and
// go out of sight with it.
stage::Control& InfoPage::pickerPanel(CalendarSlot slot) const {
    switch (slot) {
        case CalendarSlot::Result: return *result_;
        case CalendarSlot::HistoryFrom:
        case CalendarSlot::HistoryTo: return *history_;
        case CalendarSlot::ReportFrom:
        case CalendarSlot::ReportTo: return *report_;
    }
    throw std::out_of_range("slot");
}

// The history and report panels both use the names fromDate and toDate, so the lookup has to start
// from the right panel and not from the page.
stage::Control& InfoPage::pickerDateField(CalendarSlot slot) const {
    switch (slot) {
        case CalendarSlot::Result: return result_->at("select_date");
        case CalendarSlot::HistoryFrom: return history_->at("fromDate");
        case CalendarSlot::HistoryTo: return history_->at("toDate");
        case CalendarSlot::ReportFrom: return report_->at("fromDate");
        case CalendarSlot::ReportTo: return report_->at("toDate");
    }
    throw std::out_of_range("slot");
}

// The button names repeat between history and report in the same way, and rprtFrmCalendar and
// rprtToCalendar serve the history panel too, in spite of their prefix.
stage::Control& InfoPage::pickerButton(CalendarSlot slot) const {
    switch (slot) {
        case CalendarSlot::Result: return result_->at("rsltCalendar");
        case CalendarSlot::HistoryFrom: return history_->at("rprtFrmCalendar");
        case CalendarSlot::HistoryTo: return history_->at("rprtToCalendar");
        case CalendarSlot::ReportFrom: return report_->at("rprtFrmCalendar");
        case CalendarSlot::ReportTo: return report_->at("rprtToCalendar");
    }
    throw std::out_of_range("slot");
}

namespace {
// Returns a reference to one of its own arguments, so the result is good only as long as they are.
const TextFormat& formatOf(GridText which, const TextFormat& f1, const TextFormat& f2) {
    return which == GridText::Format1 ? f1 : f2;
}
}  // namespace

void InfoPage::setColumns(const TextFormat& f1, const TextFormat& f2) {
    const auto& g = layout_.pageGrids;
    auto& rg = resultGrid();
    rg.columns = resultColumns(layout_.resultKeys);
    styleGrid(rg, formatOf(g.header, f1, f2), formatOf(g.cells, f1, f2));
    auto& rep = reportGrid();
    rep.columns = reportColumns(layout_.reportKeys);
    styleGrid(rep, formatOf(g.header, f1, f2), formatOf(g.cells, f1, f2));
    // The history grid gets its styles here but not its columns; those wait for
    // setHistoryColumns().
    styleGrid(historyGrid(), formatOf(g.header, f1, f2), formatOf(g.cells, f1, f2));
    if (betDetails_) {
        const auto& b = layout_.betDetailsGrid;
        auto& bg = betDetailsGrid();
        // The window may be shared by two games, and this replaces whatever columns it had, so the
        // game that ran setColumns() last decides its keys.
        bg.columns = betDetailsColumns(layout_.betDetailsKeys);
        styleGrid(bg, formatOf(b.header, f1, f2), formatOf(b.cells, f1, f2));
    }
}

void InfoPage::setColumns(const TerminalApp& app) { setColumns(app.textFormat1, app.textFormat2); }

void InfoPage::setHistoryColumns() {
    auto& hg = historyGrid();
    hg.columns = historyColumns(layout_.historyKeys);
    hg.touch();
}

std::optional<core::Json> InfoPage::selectedHistoryRow() const {
    const auto& hg = historyGrid();
    // The upper bound matters when the rows have been replaced by a shorter list: index 3 with
    // three rows left counts as no selection and does not read past the end.
    if (hg.selectedRow < 0 || hg.selectedRow >= static_cast<int>(hg.rows.size())) return std::nullopt;
    return hg.rows[static_cast<std::size_t>(hg.selectedRow)].json();
}

// An empty result means either that no row is selected or that the row gives no text under the
// game's ticket key; callers can't tell the two apart.
std::string InfoPage::selectedTicketId() const {
    auto row = selectedHistoryRow();
    if (!row) return {};
    return core::textAt(*row, layout_.historyKeys.ticketId).value_or("");
}

// Sets the buttons and panels in one pass, so exactly one panel is visible afterwards. It does not
// show the page itself, and shown_ is recorded even while the page is hidden.
void InfoPage::showTab(InfoTab tab) {
    for (InfoTab t : {InfoTab::Result, InfoTab::History, InfoTab::Rules, InfoTab::Report}) {
        auto& b = tabButton(t);
        b.gotoAndStop(t == tab ? 1 : 2);
        auto& panel = panelOf(t);
        panel.visible = t == tab;
        panel.touch();
    }
    // The rules picture is shared by several games, so the pose is set from the layout at each
    // opening of this tab.
    if (tab == InfoTab::Rules) rules_->gotoAndStop(layout_.rulesPose);
    shown_ = tab;
}

void InfoPage::setMessage(const std::string& text) {
    auto& m = messageLine();
    m.text = text;
    m.touch();
}

void InfoPage::notify(const std::string& text) {
    auto& n = notice();
    n.visible = true;
    if (auto* t = n.child("info_txt")) {
        t->text = text;
        t->touch();
    }
    // Starting again from pose 2 gives a second message its full time, even if the first is still
    // showing.
    n.gotoAndPlay(2);
}

void InfoPage::hideNotice() {
    auto& n = notice();
    // Playing is stopped before hiding, so the notice does not run on unseen towards its last
    // pose.
    n.stop();
    n.visible = false;
    n.touch();
}

// Both ends get the same day, so the preset range covers that one day. setReportDates() works
// likewise.
void InfoPage::setHistoryDates(const std::string& text) {
    historyFromDate().text = text;
    historyToDate().text = text;
    historyFromDate().touch();
    historyToDate().touch();
}

void InfoPage::setReportDates(const std::string& text) {
    reportFromDate().text = text;
    reportToDate().text = text;
    reportFromDate().touch();
    reportToDate().touch();
}

// Old pickers are dealt with before the new one is made. For the result slot, pickers open in
// other slots are left alone; for the other four, HistoryTo for example, an open HistoryFrom
// picker is removed first.
Calendar& InfoPage::openPicker(CalendarSlot slot, std::function<void(const std::string&)> onPicked) {
    if (slot == CalendarSlot::Result) {
        resultGrid().emptyRows();
        clearMessage();  // openCalendar replaces an open result picker
    } else {
        CalendarTeardown(pickers_);
    }
    // The slot's number picks the handler key, so pickHandlers must be in the order of the
    // CalendarSlot values.
    return openCalendar(pickers_, slot, pickerPanel(slot), pickerDateField(slot), now_ ? now_() : core::DateTime{},
                        layout_.pickHandlers[static_cast<std::size_t>(slot)], std::move(onPicked));
}

// Returns true when a picker was open, even if no day was picked; in that case select_date keeps
// its text.
bool InfoPage::takeResultPick() {
    auto cal = pickers_[CalendarSlot::Result];
    if (!cal) return false;
    // The text is taken into a string of its own before removeCalendar() runs, since the picker is
    // not to be used after that.
    const std::string picked = cal->pickedText();
    if (!picked.empty()) {
        auto& d = selectDate();
        d.text = picked;
        d.touch();
    }
    removeCalendar(pickers_, CalendarSlot::Result);
    return true;
}

// The handlers keep this object's address, so it must neither move nor go away while the buttons
// can still be pressed. Each handler has its own copy of before, which may be empty, and it runs
// while the old pickers are still open.
void InfoPage::bindPickerButtons(const std::array<std::string, kCalendarSlotCount>& keys,
                                 std::function<void(CalendarSlot)> before) {
    for (CalendarSlot s : kCalendarSlots) {
        pickerButton(s).on(stage::Event::Press, keys[static_cast<std::size_t>(s)], [this, s, before]() {
            if (before) before(s);
            openPicker(s);
        });
    }
}

}  // namespace shell
