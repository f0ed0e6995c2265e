/*
 * Runs a game's info page: it wires the buttons of the result, history, rules and report tabs,
 * posts their requests and fills the grids from the replies. A press leads to a view or open
 * routine, which reads the date fields and posts a request; the reply handler checks the body with
 * listReply before it uses it. Result and history replies are kept whole in tables that serve both
 * the grid rows and the page's own lists. Report figures are also written through the link's
 * totals pointers. The handlers exist only once setup() has run.
 */
#include "games/common/info_page.h"

#include <array>

#include "core/dates.h"
#include "shell/terminal_app.h"

namespace games::common {

namespace {

// Null gives empty text, and so does a value core::toText cannot turn into text, so callers never
// have to handle a missing text.
std::string textOf(const core::Json& v) {
    if (v.is_string()) return v.get_ref<const std::string&>();  // most are: one copy
    if (v.is_null()) return {};
    return core::toText(v).value_or(std::string());
}

// One null that lasts for the whole run, so the lookups below can return a reference even when
// there is nothing to refer to.
const core::Json& nullJson() {
    static const core::Json n;
    return n;
}

// The lists of one reply may differ in length; a position past the end reads as null instead of
// reaching outside the list.
const core::Json& at(const core::Json& list, std::size_t i) {
    if (!list.is_array() || i >= list.size()) return nullJson();
    return list[i];
}

// The reference returned points into obj, so obj must outlive it. A value that is no object and a
// key that is absent both give the shared null.
const core::Json& key(const core::Json& obj, const char* k) {
    if (!obj.is_object()) return nullJson();
    auto it = obj.find(k);
    return it == obj.end() ? nullJson() : *it;
}

// A list reply (results, tickets, report): none when it is not an object,
// nor, with "No data found !!!" told, when its status is not true. For
// any object reply `emptied`, when given, is emptied first.
std::optional<core::Json> listReply(shell::InfoPage& panels, const std::string& body,
                                    stage::Control* emptied = nullptr) {
    auto reply = core::parseJson(body);
    if (!reply || !reply->is_object()) return std::nullopt;
    if (emptied) emptied->emptyRows();
    if (!core::statusIsTrue(*reply)) {
        panels.setMessage(kNoDataText);
        return std::nullopt;
    }
    return reply;
}

// The handlers are attached and detached under these names, so both sides must use the same
// constant or the detaching misses its handler.
constexpr const char* kReprintKey = "history_grid_reprint_fn";
constexpr const char* kClaimKey = "history_grid_claim_fn";
constexpr const char* kCancelKey = "history_grid_cancel_fn";

}  // namespace

// Turns the DD/MM/YYYY of a date field into YYYY, MM and DD joined by sep. The cut positions count
// from 0 and include both ends: 6 to 9 are the four digits of the year.
std::string fieldDateToServer(const std::string& field, const std::string& sep) {
    return core::serverCut(field, 6, 9) + sep + core::serverCut(field, 3, 4) + sep + core::serverCut(field, 0, 1);
}

// The reverse way, with "/" between the parts. Characters 10 to 19 carry the space and the time
// along, so "YYYY-MM-DD HH:MM:SS" becomes "DD/MM/YYYY HH:MM:SS".
std::string serverDateToField(const std::string& server) {
    return core::serverCut(server, 8, 9) + "/" + core::serverCut(server, 5, 6) + "/" + core::serverCut(server, 0, 3) +
           core::serverCut(server, 10, 19);
}

// Result "7" with bonus "2" gives "7 -  2X". An empty or null result gives empty text whatever the
// bonus is, so such a draw shows no lone "X".
std::string resultWithBonus(const core::Json& result, const core::Json& bonus) {
    std::string r = textOf(result);
    if (r.empty()) return {};
    return r + " -  " + textOf(bonus) + "X";
}

// These are pointers to the app's own fields: what onReport writes through them is seen by the
// whole app, and the app must outlive them.
SalesTotalsRef SalesTotalsRef::of(shell::TerminalApp& app) {
    return {&app.rprt_fromDate, &app.rprt_toDate, &app.rprt_salePoint, &app.rprt_winPoint, &app.rprt_comnPoint,
            &app.rprt_ntpPoint};
}

// Null pointers are skipped, so a link may bind just some of the totals, or none.
void SalesTotalsRef::clear() const {
    if (from) from->clear();
    if (to) to->clear();
    for (double* p : {sale, win, commission, ntp})
        if (p) *p = 0;
}

InfoPage::InfoPage(shell::InfoPage& panels, InfoPageRules rules, InfoPageLink link)
    : panels_(panels), rules_(std::move(rules)), link_(std::move(link)) {}

// The tickets live in summary_ until they are first read and in summaryRows_ afterwards, so both
// must go for the history to be empty.
void InfoPage::clearLists() {
    results_.reset();
    summary_.reset();
    summaryRows_.clear();
}

// Brings the page to its starting state, hidden and with empty lists, and attaches the handlers
// the rules allow. Optional buttons are looked up only when the rules name them, so a game without
// one of them need not have it on its panel.
void InfoPage::setup() {
    auto& p = panels_;
    const auto& armed = rules_.buttons;
    p.hide();
    clearLists();
    presses_.reset();
    p.closeButton().on(stage::Event::Press, "hide_info_popup_fn", [this] { close(); });
    // Makes a press handler from a tab's opener. The tab sound belongs to the press, so an opener
    // called directly from code does not play it.
    auto tab = [this](void (InfoPage::*open)()) {
        return [this, open] {
            sound(rules_.sounds.tab);
            (this->*open)();
        };
    };
    p.tabButton(shell::InfoTab::Result).on(stage::Event::Press, "display_info_result_fn", tab(&InfoPage::openResult));
    p.tabButton(shell::InfoTab::History).on(stage::Event::Press, "display_info_gamehistory_fn",
                                            tab(&InfoPage::openHistory));
    p.tabButton(shell::InfoTab::Rules).on(stage::Event::Press, "display_info_rules_fn", tab(&InfoPage::openRules));
    p.tabButton(shell::InfoTab::Report).on(stage::Event::Press, "display_info_report_fn", tab(&InfoPage::openReport));
    p.bindPickerButtons({"displayCalendar", "select_summary_fromDate", "select_summary_toDate", "select_fromDate",
                         "select_toDate"});
    p.resultPanel().at("view_result").on(stage::Event::Press, "select_game_result_fn", [this] {
        // With a result page named in the rules, the press only hands over to that page: no sound
        // is played here and no results are requested.
        if (!rules_.resultPage.empty()) {
            if (link_.openPage) link_.openPage(rules_.resultPage);
            return;
        }
        sound(rules_.sounds.view);
        viewResult();
    });
    historyButton("view_result").on(stage::Event::Press, "view_summary_fn", [this] { viewHistory(); });
    if (armed.unclaimed)
        historyButton("unclaimed").on(stage::Event::Press, "show_unclaimed_fn",
                                      [this] { requestSummary(true, "unclaimed"); });
    if (armed.details)
        historyButton("details_btn").on(stage::Event::Press, "betdetails_fn", [this] {
            // The action is looked up at the moment of the press, so the game may set or replace
            // it after setup().
            if (actions.details) actions.details();
        });
    if (armed.claimAll)
        historyButton("allClaim").on(stage::Event::Press, "claimAll_fn", [this] {
            if (actions.claimAll) actions.claimAll();
        });
    setReprintEnabled(true);
    // Where claim and cancel follow the board, they are left for the game's own calls of
    // setBettingOpen; for the other games this is where they get their handlers.
    if (!rules_.claimCancelFollowBoard) setBettingOpen(true);
    p.reportPanel().at("view_result").on(stage::Event::Press, "acess_info_report_fn", [this] {
        sound(rules_.sounds.view);
        viewReport();
    });
    if (rules_.loadValuesAtSetUp) armLoadValues();
    if (rules_.datesAtSetUp) {
        // A link without a startupDate routine leaves the date fields empty.
        const std::string day = link_.startupDate ? link_.startupDate() : std::string();
        p.setHistoryDates(day);
        p.setReportDates(day);
    }
    if (armed.reportPrint)
        p.reportPanel().at("reportPrint").on(stage::Event::Click, "printReport_fN", [this] { printReport(); });
}

void InfoPage::setBettingOpen(bool open) {
    auto& claim = historyButton("claim");
    auto& cancel = historyButton("cancel");
    // Closing the board detaches the two handlers only under claimCancelFollowBoard. For other
    // games open = false takes this branch too and the buttons keep working.
    if (open || !rules_.claimCancelFollowBoard) {
        if (rules_.buttons.claim) claim.on(stage::Event::Press, kClaimKey, [this] { gridClaim(); });
        if (rules_.buttons.cancel) cancel.on(stage::Event::Press, kCancelKey, [this] { gridCancel(); });
    } else {
        claim.off(stage::Event::Press, kClaimKey);
        cancel.off(stage::Event::Press, kCancelKey);
    }
}

// ------------------------------------------------------------------ tabs

void InfoPage::openHistory() {
    auto& p = panels_;
    p.show();
    p.showTab(shell::InfoTab::History);
    p.clearMessage();
    // The dates must be in place before requestSummary below, which reads them back from the
    // fields. With historyTabKeepsDates the operator's last range is asked for again.
    if (!rules_.historyTabKeepsDates) p.setHistoryDates(link_.startupDate ? link_.startupDate() : std::string());
    setClaimButtonsArmed(true);
    link_.totals.clear();
    p.setHistoryColumns();
    requestSummary(false, "tickets");
    armLoadValues();
}

// Unless loadValuesAtSetUp is set, the button gets its handler only when openHistory runs;
// openHistoryAsLeft does not attach it.
void InfoPage::armLoadValues() {
    if (rules_.buttons.loadValues)
        historyButton("loadvalues_btn").on(stage::Event::Press, "view_summary_fn", [this] { viewHistory(); });
}

// Opens the page on the history tab with the history dates as they were left: they are not set
// here, so the request covers whatever range the fields hold. Only the result tab's date goes back
// to the start-up date.
void InfoPage::openHistoryAsLeft() {
    auto& p = panels_;
    sound(rules_.sounds.opener);
    if (link_.gameMessage) link_.gameMessage("");
    p.show();
    p.showTab(shell::InfoTab::History);
    setClaimButtonsArmed(true);
    link_.totals.clear();
    p.resultGrid().emptyRows();
    p.setHistoryColumns();
    requestSummary(false, "tickets");
    shell::removeCalendar(p.pickerSlots(), shell::CalendarSlot::Result);
    auto& date = p.selectDate();
    date.text = link_.startupDate ? link_.startupDate() : std::string();
    date.touch();
    p.clearMessage();
}

// An empty sound name in the rules means silence for that press, and so does a link that has no
// playSound routine.
void InfoPage::sound(const std::string& soundField) const {
    if (!soundField.empty() && link_.playSound) link_.playSound(soundField);
}

void InfoPage::openResult() {
    panels_.showTab(shell::InfoTab::Result);
    link_.totals.clear();
    if (rules_.resultTabEmptiesGrid) panels_.resultGrid().emptyRows();
    panels_.clearMessage();
    // Without resultTabLists the tab waits for its view button before it asks for results.
    if (rules_.resultTabLists) requestResults(panels_.selectDate().text);
}

// Opens the page straight on an emptied result grid with the start-up date chosen. Nothing is
// requested here; the results come when the operator presses the view button.
void InfoPage::openOnResult() {
    panels_.show();
    panels_.showTab(shell::InfoTab::Result);
    link_.totals.clear();
    panels_.resultGrid().emptyRows();
    shell::removeCalendar(panels_.pickerSlots(), shell::CalendarSlot::Result);
    auto& date = panels_.selectDate();
    date.text = link_.startupDate ? link_.startupDate() : std::string();
    date.touch();
    panels_.clearMessage();
}

void InfoPage::openRules() {
    panels_.showTab(shell::InfoTab::Rules);
    panels_.clearMessage();
    link_.totals.clear();
}

// Unlike the other openers this one leaves the totals alone, so the figures of the last report
// stay in the app's fields although its row is gone from the grid.
void InfoPage::openReport() {
    panels_.showTab(shell::InfoTab::Report);
    panels_.clearMessage();
    panels_.reportGrid().emptyRows();
    panels_.setReportDates(link_.startupDate ? link_.startupDate() : std::string());
}

// The lists are not cleared, so resultRows() and summaryRows() still answer after the page has
// closed.
void InfoPage::close() {
    teardownPickers();
    panels_.hide();
    panels_.clearMessage();
    if (link_.gameMessage) link_.gameMessage(rules_.closeText);
}

// ------------------------------------------------------------------ results

void InfoPage::viewResult() {
    panels_.clearMessage();
    // The pick is taken before the date field is read for the request on the next line; keep this
    // order.
    panels_.takeResultPick();
    requestResults(panels_.selectDate().text);
}

void InfoPage::requestResults(const std::string& dateField) {
    panels_.clearMessage();
    shell::ApiHandlers h{[this](const std::string& body) { onResults(body); }, [] {}, nullptr};
    // The press gate sees the handlers before they are moved into the post. When it refuses the
    // press, nothing is sent.
    if (!presses_.admit("results", h)) return;
    link_.post("drawtime", {{"game_id", rules_.gameId}, {"dt", fieldDateToServer(dateField, rules_.resultDateSeparator)}},
               std::move(h));
}

// The day's results as the reply gave them, kept: the grid's rows show them
// (a row's cells made when the row is first read), and the page's list is
// read from them when first asked for.
class InfoPage::ResultTable : public stage::GridTable {
public:
    ResultTable(core::Json reply, const InfoPageRules& rules)
        : reply_(std::move(reply)), data_(&key(reply_, "data")), resultText_(rules.resultText), bonusKey_(rules.bonusKey) {}
    ResultTable(const ResultTable&) = delete;  // its data points into its own reply
    ResultTable& operator=(const ResultTable&) = delete;

    // Data that is no list counts as no results. row() does not check its index, so callers must
    // stay below this size.
    std::size_t size() const { return data_->is_array() ? data_->size() : 0; }
    ResultRow row(std::size_t i) const {
        const core::Json& d = (*data_)[i];
        return {core::gridDateTime(textOf(key(d, "drawtime"))), resultText_(key(d, "result"), key(d, bonusKey_.c_str()))};
    }
    const std::vector<ResultRow>& rows() const {
        // The list is built at the first call and then kept. A flag marks it as built, since an
        // empty list may also be the finished one. The members are mutable because the table is
        // shared as const.
        if (!listed_) {
            rows_.reserve(size());
            for (std::size_t i = 0; i < size(); ++i) rows_.push_back(row(i));
            listed_ = true;
        }
        return rows_;
    }
    std::vector<core::Json> cells(std::size_t i) const override {
        ResultRow r = row(i);
        // The order must match the key list made in onResults: the draw time first, then the
        // result.
        return {core::Json(std::move(r.drawTime)), core::Json(std::move(r.result))};
    }

private:
    // Must stay declared before data_: members are built in the order of declaration, and data_ is
    // found inside this copy of the reply.
    core::Json reply_;
    const core::Json* data_;
    InfoPageRules::ResultText resultText_;
    std::string bonusKey_;
    mutable std::vector<ResultRow> rows_;
    mutable bool listed_ = false;
};

// Gives an empty list before the first reply and after clearLists(). The reference belongs to the
// current table, so do not hold it past the next reply.
const std::vector<ResultRow>& InfoPage::resultRows() const {
    static const std::vector<ResultRow> none;
    return results_ ? results_->rows() : none;
}

void InfoPage::onResults(const std::string& body) {
    auto reply = listReply(panels_, body);
    // Nothing has been emptied at this point, so after an unreadable or refused reply the earlier
    // results stay in the grid and in the list.
    if (!reply) return;
    results_ = std::make_shared<const ResultTable>(std::move(*reply), rules_);
    auto& grid = panels_.resultGrid();
    grid.emptyRows();
    const auto& k = rules_.layout.resultKeys;
    // One key list is made and handed to each row, rather than a new one for every row.
    const auto keys = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{k.drawTime, k.result});
    grid.rows.reserve(results_->size());
    for (std::size_t i = 0; i < results_->size(); ++i) grid.rows.emplace_back(keys, results_, i);
    grid.touch();
}

// ------------------------------------------------------------------ history

void InfoPage::viewHistory() {
    teardownPickers();
    // The load values button runs this routine too, so reloadSilent mutes both buttons.
    if (!rules_.sounds.reloadSilent) sound(rules_.sounds.view);
    requestSummary(false, "tickets");
    panels_.clearMessage();
}

void InfoPage::reloadHistory() { requestSummary(false); }

void InfoPage::reloadUnclaimed() { requestSummary(true); }

void InfoPage::requestSummary(bool unclaimedOnly, const char* press) {
    // unclaimedOnly travels with the handler and not with the request: the server is asked for the
    // same tickets either way, and the choice is made when the reply arrives.
    shell::ApiHandlers h{[this, unclaimedOnly](const std::string& body) { onSummary(body, unclaimedOnly); }, [] {},
                         nullptr};
    // A null press name goes past the gate. The others are admitted under their own name,
    // "tickets" or "unclaimed".
    if (press && !presses_.admit(press, h)) return;
    if (rules_.summaryClearsMessage) panels_.clearMessage();
    link_.post("gamesummary",
               {{"game_id", rules_.gameId},
                {"dt1", fieldDateToServer(panels_.historyFromDate().text)},
                {"dt2", fieldDateToServer(panels_.historyToDate().text)}},
               std::move(h));
}

namespace {

// One ticket of a gamesummary reply: its values as the reply holds them
// (null for one it leaves out).
struct TicketValues {
    // All of these are references into the reply (or to the shared null), so a TicketValues must
    // not outlive it. Tickets fills them by position, so their order here matters.
    const core::Json &id, &drawNo, &play, &win, &claim, &result, &bonus, &drawTime, &ticketTime;
};

// A time of the reply as the grid shows it (its text read in place).
std::string gridTimeOf(const core::Json& v) {
    if (v.is_string()) return core::gridDateTime(v.get_ref<const std::string&>());
    return core::gridDateTime(textOf(v));
}

bool unclaimed(double winValue, const std::string& claim, const std::vector<std::string>& markers) {
    // Written as a negation so that a win that is not a number is refused as well. A win of 50
    // counts when the claim text equals one of the markers exactly; with no markers, no ticket
    // counts.
    if (!(winValue > 0)) return false;
    for (const auto& m : markers)
        if (claim == m) return true;
    return false;
}

// A ticket as the page reads it: the one conversion of the reply's values,
// for the page's list of tickets and the grid's cells alike.
SummaryRow rowOf(const TicketValues& t, const InfoPageRules::ResultText& historyResultText) {
    SummaryRow r;
    r.ticketId = textOf(t.id);
    r.drawNumber = textOf(t.drawNo);
    r.play = core::toNumber(t.play).value_or(0);
    // The win is kept twice: as text, the way it is shown, and as a number for the unclaimed test.
    // A win that cannot be read as a number counts as 0 there.
    r.win = textOf(t.win);
    r.winValue = core::toNumber(t.win).value_or(0);
    r.claim = textOf(t.claim);
    r.result = historyResultText(t.result, t.bonus);
    r.drawTime = gridTimeOf(t.drawTime);
    r.ticketTime = gridTimeOf(t.ticketTime);
    return r;
}

}  // namespace

// The tickets of a history reply in the rules' shape, read where they stand
// in the reply: its lists (or its records) found once, a ticket's values by
// its position.
class Tickets {
public:
    Tickets(const core::Json& reply, const InfoPageRules& rules)
        : records_(rules.summaryShape == SummaryShape::Records), bonusKey_(rules.bonusKey) {
        // As records, each ticket is one object in "data". As lists, a ticket is spread over
        // parallel lists and put together by its position.
        if (records_) {
            if (const auto& data = key(reply, "data"); data.is_array()) data_ = &data;
            return;
        }
        // The id list alone decides how many tickets there are. With three ids and two wins, the
        // third ticket is still listed and its win reads as null.
        if (const auto& ids = key(reply, "game_id"); ids.is_array()) data_ = &ids;
        // operator[] picks these lists by number, 0 for game_play up to 7 for ticket_time, so a
        // change of order here needs the same change there.
        const char* names[] = {"game_play", "play", "win", "claim", "result", bonusKey_.c_str(), "draw_time",
                               "ticket_time"};
        for (std::size_t i = 0; i < lists_.size(); ++i) lists_[i] = &key(reply, names[i]);
    }

    std::size_t size() const { return data_ ? data_->size() : 0; }
    TicketValues operator[](std::size_t i) const {
        // The index is not checked: it must be below size(), which also ensures that data_ is not
        // null.
        const auto& d = (*data_)[i];
        if (records_)
            return {key(d, "game_id"), key(d, "game_play"),      key(d, "play"),      key(d, "win"),        key(d, "claim"),
                    key(d, "result"),  key(d, bonusKey_.c_str()), key(d, "draw_time"), key(d, "ticket_time")};
        const auto& l = lists_;
        return {d,           at(*l[0], i), at(*l[1], i), at(*l[2], i), at(*l[3], i),
                at(*l[4], i), at(*l[5], i), at(*l[6], i), at(*l[7], i)};
    }

private:
    bool records_;
    std::string bonusKey_;
    const core::Json* data_ = nullptr;  // the ids (lists) or the records
    std::array<const core::Json*, 8> lists_{};  // game_play, play, win, claim, result, bonus, draw_time, ticket_time
};

// The last history reply, kept whole: the history grid's rows show its
// tickets from it, each row's cells made from its ticket when the row is
// first read (the grid shows a few of thousands), in the order of the grid's
// keys (gridKeys).
class SummaryTable : public stage::GridTable {
public:
    SummaryTable(core::Json reply, const InfoPageRules& rules)
        : reply_(std::move(reply)), tickets_(reply_, rules), resultText_(rules.historyResultText) {}
    SummaryTable(const SummaryTable&) = delete;  // its tickets point into its own reply
    SummaryTable& operator=(const SummaryTable&) = delete;

    // The keys stand in the order in which cells() adds its values; the two must change together.
    // The draw number goes under the layout's gameId key.
    static stage::GridKeys gridKeys(const shell::InfoPageLayout& layout) {
        const auto& k = layout.historyKeys;
        return std::make_shared<const std::vector<std::string>>(std::vector<std::string>{
            k.ticketId, k.gameId, k.play, k.win, k.claim, k.result, k.drawTime, k.ticketTime});
    }
    const Tickets& tickets() const { return tickets_; }
    SummaryRow row(std::size_t i) const { return rowOf(tickets_[i], resultText_); }
    std::vector<core::Json> cells(std::size_t i) const override {
        SummaryRow r = row(i);
        std::vector<core::Json> c;
        // The cells are added one at a time so that each text can be moved in; a braced list would
        // copy them. The play amount stays a number, while the win is shown as text.
        c.reserve(8);
        c.emplace_back(std::move(r.ticketId));
        c.emplace_back(std::move(r.drawNumber));
        c.emplace_back(r.play);
        c.emplace_back(std::move(r.win));
        c.emplace_back(std::move(r.claim));
        c.emplace_back(std::move(r.result));
        c.emplace_back(std::move(r.drawTime));
        c.emplace_back(std::move(r.ticketTime));
        return c;
    }

private:
    // Must stay declared before tickets_, which is built from this member and points into it.
    const core::Json reply_;
    const Tickets tickets_;  // in reply_
    InfoPageRules::ResultText resultText_;
};

// Gives other code the very test the history grid filters by, so both agree on which tickets are
// unclaimed.
bool unclaimedWin(const SummaryRow& row, const std::vector<std::string>& markers) {
    return unclaimed(row.winValue, row.claim, markers);
}

// Reads all tickets at once, without a page or a grid. It shares rowOf with the kept table, so the
// values come out the same, and the rows are copies that do not need the reply afterwards.
std::vector<SummaryRow> InfoPage::summaryOf(const core::Json& reply, const InfoPageRules& rules) {
    const Tickets tickets(reply, rules);
    std::vector<SummaryRow> rows;
    rows.reserve(tickets.size());
    for (std::size_t i = 0; i < tickets.size(); ++i) rows.push_back(rowOf(tickets[i], rules.historyResultText));
    return rows;
}

const std::vector<SummaryRow>& InfoPage::summaryRows() const {
    // The first call after a reply turns all its tickets into rows and gives up the page's hold on
    // the table; later calls return the finished list. Rows are appended, so summaryRows_ must be
    // empty whenever summary_ is set, which onSummary sees to.
    if (summary_) {
        summaryRows_.reserve(summary_->tickets().size());
        for (std::size_t i = 0; i < summary_->tickets().size(); ++i) summaryRows_.push_back(summary_->row(i));
        summary_.reset();
    }
    return summaryRows_;
}

void InfoPage::onSummary(const std::string& body, bool unclaimedOnly) {
    auto& grid = panels_.historyGrid();
    auto reply = listReply(panels_, body, &grid);
    if (!reply) return;
    // The tickets shown before are let go first: their memory serves these.
    summary_.reset();
    summaryRows_.clear();
    if (rules_.summaryResultIsText) {
        // One result that is not text is enough to drop the whole reply. For records, a missing
        // result counts as such, since it reads as null.
        bool texts = true;
        if (rules_.summaryShape == SummaryShape::Records) {
            if (const auto& data = key(*reply, "data"); data.is_array())
                for (const auto& d : data) texts = texts && key(d, "result").is_string();
        } else if (const auto& results = key(*reply, "result"); results.is_array()) {
            for (const auto& r : results) texts = texts && r.is_string();
        }
        if (!texts) {
            // listReply has already emptied the grid and the old tickets are gone, so both the
            // grid and summaryRows() end up empty.
            grid.touch();
            return;
        }
    }
    // A row a ticket, under the one list of keys, its cells made from the
    // reply kept when the row is first read. The tickets' own list
    // (summaryRows) is read from it when first asked for.
    auto table = std::make_shared<const SummaryTable>(std::move(*reply), rules_);
    const auto keys = SummaryTable::gridKeys(rules_.layout);
    const Tickets& tickets = table->tickets();
    grid.rows.reserve(tickets.size());
    for (std::size_t i = 0; i < tickets.size(); ++i) {
        if (unclaimedOnly) {
            // The filter reads just the win and the claim; the full row is left until the grid
            // needs it.
            const TicketValues t = tickets[i];
            if (!unclaimed(core::toNumber(t.win).value_or(0), textOf(t.claim), rules_.unclaimedMarkers)) continue;
        }
        // i is the ticket's place in the reply, not in the grid. If only ticket 3 of five is
        // unclaimed, the grid's single row still reads ticket 3.
        grid.rows.emplace_back(keys, table, i);
    }
    // The kept table holds all tickets of the reply even when the grid shows only the unclaimed
    // ones, so summaryRows() may be longer than the grid.
    summary_ = std::move(table);
    grid.touch();
}

std::string InfoPage::selectedTicketId() const { return panels_.selectedTicketId(); }

// Changes the armed flag only. The press handlers stay attached; attaching and detaching them is
// the work of setBettingOpen.
void InfoPage::setClaimButtonsArmed(bool armed) {
    for (const char* name : {"claim", "allClaim"}) {
        auto& b = historyButton(name);
        b.armed = armed;
        b.touch();
    }
}

// Works through the handler and leaves the armed flag alone, the other way round from
// setClaimButtonsArmed.
void InfoPage::setReprintEnabled(bool enabled) {
    auto& b = historyButton("reprint");
    if (enabled)
        b.on(stage::Event::Press, kReprintKey, [this] { gridReprint(); });
    else
        b.off(stage::Event::Press, kReprintKey);
}

void InfoPage::gridReprint() {
    sound(rules_.sounds.ticketButton);
    // The old message goes before the selection is checked and the action runs, so that a message
    // from either of them would not be wiped.
    panels_.clearMessage();
    if (rules_.reprintHidesNotice) panels_.hideNotice();
    if (!hasSelection()) return;
    if (actions.reprint) actions.reprint(selectedTicketId());
}

void InfoPage::gridClaim() {
    sound(rules_.sounds.ticketButton);
    panels_.clearMessage();
    if (!hasSelection()) return;
    if (actions.claim) actions.claim(selectedTicketId());
}

void InfoPage::gridCancel() {
    sound(rules_.sounds.ticketButton);
    panels_.clearMessage();
    if (!hasSelection()) return;
    if (actions.cancel) actions.cancel(selectedTicketId());
}

// ------------------------------------------------------------------ report

void InfoPage::viewReport() {
    teardownPickers();
    const auto& from = panels_.reportFromDate().text;
    const auto& to = panels_.reportToDate().text;
    // A report needs both dates. With one of them empty the operator is told so and no request is
    // sent.
    if (from.empty() || to.empty()) {
        panels_.setMessage(kSelectDateText);
        return;
    }
    requestReport(from, to);
}

void InfoPage::requestReport(const std::string& fromField, const std::string& toField) {
    shell::ApiHandlers h{[this](const std::string& body) { onReport(body); }, [] {}, nullptr};
    if (!presses_.admit("report", h)) return;
    link_.post("report",
               {{"game_id", rules_.gameId}, {"dt1", fieldDateToServer(fromField)}, {"dt2", fieldDateToServer(toField)}},
               std::move(h));
    // Reached only when the gate has admitted the press; a refused one leaves the message as it
    // was.
    panels_.clearMessage();
}

void InfoPage::onReport(const std::string& body) {
    auto reply = listReply(panels_, body);
    if (!reply) return;
    // The dates shown are the ones the server reports back, not those in the fields, so a time
    // sent with them appears as well.
    const std::string from = serverDateToField(textOf(key(*reply, "from")));
    const std::string to = serverDateToField(textOf(key(*reply, "to")));
    auto& grid = panels_.reportGrid();
    grid.emptyRows();
    const auto& k = rules_.layout.reportKeys;
    const auto& r = *reply;
    // The report is a single row. The grid takes the points just as the reply holds them, null for
    // an absent one, while the totals below take them as numbers, with 0 for what cannot be read.
    grid.rows.push_back({{k.fromDate, from},
                         {k.toDate, to},
                         {k.sale, key(r, "sale_point")},
                         {k.win, key(r, "win_point")},
                         {k.commi, key(r, "commi_point")},
                         {k.ntp, key(r, "ntp_point")}});
    grid.touch();
    const auto& t = link_.totals;
    if (t.from) *t.from = from;
    if (t.to) *t.to = to;
    if (t.sale) *t.sale = core::toNumber(key(r, "sale_point")).value_or(0);
    if (t.win) *t.win = core::toNumber(key(r, "win_point")).value_or(0);
    if (t.commission) *t.commission = core::toNumber(key(r, "commi_point")).value_or(0);
    if (t.ntp) *t.ntp = core::toNumber(key(r, "ntp_point")).value_or(0);
    // Read only for games whose rules name a key for it; a reply without that key sets the points
    // to 0.
    if (!rules_.operatorPointsKey.empty())
        operatorPoints_ = core::toNumber(key(r, rules_.operatorPointsKey.c_str())).value_or(0);
}

void InfoPage::printReport() {
    // Without loaded totals the press does nothing at all, not even the sound.
    if (!link_.totals.loaded()) return;
    sound(rules_.sounds.reportPrint);
    if (actions.printReport) actions.printReport();
}

}  // namespace games::common
