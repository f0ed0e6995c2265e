#pragma once
// The panels that every ticket game's information page is made of (result,
// history and report), the bet-details window, the numbered board cell of
// the digit boards, and InfoPage: the whole four-tab page assembled from
// them, with its date pickers.
//
// The panels carry no game behaviour: a game states its own names, grid
// data keys, text styles and rules pose in an InfoPageLayout, builds the
// page once with InfoPage::build(), and attaches its own handlers to the
// named controls. Header texts are the panels' own and the same in every
// game.
//
// A game's use, in short:
//   InfoPage info_{app, myLayout};                  // a member of the game
//   buildControls(screen):  info_.build(screen);    // page and window, hidden
//   screenSetup():          info_.setColumns(app); info_.hide();
//                           info_.bindPickerButtons({...own handler keys...});
//                           info_.closeButton().on(Event::Press, "..._fn", ...);
//   history tab opener:     info_.show(); info_.showTab(InfoTab::History);
//                           info_.setHistoryDates(startupDateText(app));
//                           info_.setHistoryColumns(); ...
//   result view:            info_.takeResultPick(); then the request with
//                           info_.selectDate().text
//   page close, reloads, report view, game exit: info_.teardownPickers()
//                           (the same as CalendarTeardown(CalendarSlots::of(app)))
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/json.h"
#include "shell/calendar.h"
#include "stage/control.h"

namespace shell {

class TerminalApp;
struct TextFormat;

// ------------------------------------------------------------------ grid columns

// The data keys of each grid's columns, in column order; every game names
// its own.
struct ResultColumnKeys {
    std::string drawTime, result;
};
struct HistoryColumnKeys {
    std::string ticketId, gameId, play, win, claim, result, drawTime, ticketTime;
};
struct ReportColumnKeys {
    std::string fromDate, toDate, sale, win, commi, ntp;
};
struct BetDetailsColumnKeys {
    std::string position, amount;
};

// The header texts, in column order.
inline const std::array<std::string, 2> kResultHeaders = {"Draw Time", "Result"};
inline const std::array<std::string, 8> kHistoryHeaders = {"Ticket ID", "Game ID", "Play",      "Win",
                                                           "Claim",     "Result",  "Draw Time", "Ticket Time"};
inline const std::array<std::string, 6> kReportHeaders = {"From Date", "To Date",     "Sale Point",
                                                          "Win Point", "Commi Point", "NTP Point"};
inline const std::array<std::string, 2> kBetDetailsHeaders = {"Bet Position", "Bet Amount"};

std::vector<stage::GridColumn> resultColumns(const ResultColumnKeys& keys);
std::vector<stage::GridColumn> historyColumns(const HistoryColumnKeys& keys);
std::vector<stage::GridColumn> reportColumns(const ReportColumnKeys& keys);
std::vector<stage::GridColumn> betDetailsColumns(const BetDetailsColumnKeys& keys);

// ------------------------------------------------------------------ text styles

// Which of the root's two grid styles a grid part uses: textFormat1 (Arial
// 17 bold, centred) or textFormat2 (Arial 15).
enum class GridText { Format1, Format2 };
struct GridLook {
    GridText header = GridText::Format1;
    GridText cells = GridText::Format1;
};

stage::TextStyle toTextStyle(const TextFormat& format);
// Sets a grid's header and cell styles.
void styleGrid(stage::Control& grid, const TextFormat& header, const TextFormat& cells);

// ------------------------------------------------------------------ panels

// Each builder adds its panel under `parent` at (x, y) and returns it. A
// panel is a container whose own point (0, 0) stands at (x, y); its
// controls and the pickers it holds are placed around that point (the
// history and report panels reach to its left), so that the pickers'
// coordinates read as given for each slot.
//
// Result panel `info_result`: result_grid, select_date, rsltCalendar,
// view_result.
stage::Control& buildResultPanel(stage::Control& parent, double x, double y);
// History panel `info_gamehistory`: history_grid (one row selectable),
// fromDate, toDate, rprtFrmCalendar, rprtToCalendar, view_result,
// loadvalues_btn, details_btn, reprint, cancel, claim, allClaim, unclaimed,
// infoPage_txt.
stage::Control& buildHistoryPanel(stage::Control& parent, double x, double y);
// Report panel `info_report`: report_grid, fromDate, toDate,
// rprtFrmCalendar, rprtToCalendar, view_result, reportPrint.
stage::Control& buildReportPanel(stage::Control& parent, double x, double y);

// The bet-details window, named as the game places it, hidden: result_grid
// and close_btn. A window of that name already on `screen` is kept (two
// games may place one window of the same name) and returned.
stage::Control& buildBetDetailsWindow(stage::Control& screen, const std::string& name, double x = 340,
                                      double y = 100);

// The numbered board cell: a clip of three poses (1 empty: the label; 2
// staked: the label and the stake; 3 the winner look) with the texts no_txt
// and value_txt, neither of which takes presses, so that a press anywhere
// on the cell is the cell's.
inline constexpr int kBoardCellPoses = 3;
stage::Control& buildBoardCell(stage::Control& parent, const std::string& name, const std::string& label, double x,
                               double y, double width, double height);
// Moves a board cell to a pose: the stake text shows from pose 2 on, and
// the cell's texts keep taking no presses.
void setBoardCellPose(stage::Control& cell, int pose);

// The grids' layout settings that the panels apply when made.
inline constexpr double kPanelGridRowHeight = 36;

// ------------------------------------------------------------------ the page

enum class InfoTab { Result, History, Rules, Report };

// What differs between the ticket games' information pages.
struct InfoPageLayout {
    std::string page;              // "fortune_info_page"
    std::string betDetailsWindow;  // "fortune_betdetails_window"; empty: none
    int rulesPose = 1;             // the pose of the shared rules picture
    ResultColumnKeys resultKeys;
    HistoryColumnKeys historyKeys;
    ReportColumnKeys reportKeys;
    BetDetailsColumnKeys betDetailsKeys;
    GridLook pageGrids;       // the result, history and report grids
    GridLook betDetailsGrid;  // the bet-details window's grid
    // Keys of the pick handlers of the five slots (result, history from,
    // history to, report from, report to).
    std::array<std::string, kCalendarSlotCount> pickHandlers = {"findDate1", "findHistoryFromDate",
                                                                "findHistoryToDate", "findDatee", "findDatee1"};
};

// The day text that presets the date fields: day, "/", month, "/", the
// four-digit year of the start-up date.
std::string startupDateText(const std::string& currentDay, const std::string& currentMonth,
                            const core::DateTime& startupDate);
std::string startupDateText(const TerminalApp& app);

class InfoPage {
public:
    static constexpr int kRulesPoses = 10;
    static constexpr int kNoticePoses = 90;  // 3 s at 30 frames a second

    // `now`: the device's local date and time (the pickers open on its
    // month).
    InfoPage(InfoPageLayout layout, CalendarSlots pickers, std::function<core::DateTime()> now);
    // The root's picker slots and clock.
    InfoPage(TerminalApp& app, InfoPageLayout layout);

    const InfoPageLayout& layout() const { return layout_; }
    const CalendarSlots& pickerSlots() const { return pickers_; }

    // Builds the page (hidden) and the bet-details window (hidden) on the
    // game screen, once; building again only binds to what stands there.
    void build(stage::Control& screen);

    // --- controls (valid after build) ---
    stage::Control& page() const { return *page_; }
    stage::Control& resultPanel() const { return *result_; }
    stage::Control& historyPanel() const { return *history_; }
    stage::Control& reportPanel() const { return *report_; }
    stage::Control& rulesPanel() const { return *rules_; }
    stage::Control& tabButton(InfoTab tab) const;
    stage::Control& panelOf(InfoTab tab) const;
    stage::Control& closeButton() const { return page_->at("close_btn"); }
    stage::Control& messageLine() const { return page_->at("info_txt"); }
    stage::Control& notice() const { return page_->at("info"); }
    stage::Control& resultGrid() const { return result_->at("result_grid"); }
    stage::Control& historyGrid() const { return history_->at("history_grid"); }
    stage::Control& reportGrid() const { return report_->at("report_grid"); }
    stage::Control& selectDate() const { return result_->at("select_date"); }
    stage::Control& historyFromDate() const { return history_->at("fromDate"); }
    stage::Control& historyToDate() const { return history_->at("toDate"); }
    stage::Control& reportFromDate() const { return report_->at("fromDate"); }
    stage::Control& reportToDate() const { return report_->at("toDate"); }
    stage::Control* betDetails() const { return betDetails_; }
    stage::Control& betDetailsGrid() const { return betDetails_->at("result_grid"); }
    // The panel and the date field of a picker slot.
    stage::Control& pickerPanel(CalendarSlot slot) const;
    stage::Control& pickerDateField(CalendarSlot slot) const;
    // The button that opens a slot's picker (rsltCalendar, rprtFrmCalendar,
    // rprtToCalendar).
    stage::Control& pickerButton(CalendarSlot slot) const;

    // --- grids ---
    // The result, report and bet-details grids' columns and all four grids'
    // styles (the screen's set-up).
    void setColumns(const TextFormat& textFormat1, const TextFormat& textFormat2);
    void setColumns(const TerminalApp& app);
    // The history grid's eight columns (each opening of the history tab).
    void setHistoryColumns();
    // The selected history row (null: none) and its ticket id.
    std::optional<core::Json> selectedHistoryRow() const;
    std::string selectedTicketId() const;

    // --- tabs ---
    // The tab's button to pose 1, the other three to pose 2; the tab's panel
    // shown, the other three hidden (the pickers of a hidden panel with it);
    // the rules picture at the game's pose.
    void showTab(InfoTab tab);
    InfoTab shownTab() const { return shown_; }
    void show() { page_->visible = true; page_->touch(); }
    void hide() { page_->visible = false; page_->touch(); }
    bool visible() const { return page_->visible; }

    // --- messages ---
    void setMessage(const std::string& text);
    void clearMessage() { setMessage(""); }
    // The notice: shown, played from pose 2, with the text; it hides itself
    // at its last pose.
    void notify(const std::string& text);
    void hideNotice();

    // --- dates ---
    void setHistoryDates(const std::string& text);
    void setReportDates(const std::string& text);

    // --- pickers ---
    // Opens the picker of a slot. The result slot's: empties the result grid
    // and the message line and replaces only an open result picker; the
    // others' first remove every open picker (CalendarTeardown). `onPicked`
    // runs after a day is picked and the picker removed.
    Calendar& openPicker(CalendarSlot slot, std::function<void(const std::string&)> onPicked = {});
    // The result view's first step: when a result picker is open, copies its
    // picked day (if any) into select_date and removes it. True when one was
    // open.
    bool takeResultPick();
    // Removes every open picker of the five slots.
    void teardownPickers() { CalendarTeardown(pickers_); }
    // Attaches openPicker to the press of the five picker buttons, under
    // the given handler keys (result, history from, history to, report
    // from, report to); `before` runs first (a click sound, say).
    void bindPickerButtons(const std::array<std::string, kCalendarSlotCount>& keys,
                           std::function<void(CalendarSlot)> before = {});

private:
    InfoPageLayout layout_;
    CalendarSlots pickers_;
    std::function<core::DateTime()> now_;
    stage::Control* page_ = nullptr;
    stage::Control* result_ = nullptr;
    stage::Control* history_ = nullptr;
    stage::Control* report_ = nullptr;
    stage::Control* rules_ = nullptr;
    stage::Control* betDetails_ = nullptr;
    InfoTab shown_ = InfoTab::History;
};

}  // namespace shell
