#pragma once
// The month-grid date picker of the information pages, and the five picker
// slots of the root that hold the open ones.
//
// A picker is a clip of 42 day cells (six rows of seven, Sunday first),
// seven weekday labels, a month drop-down and a year stepper. A press on a
// day of the month shown writes that day as DD/MM/YYYY into `dateArray`;
// changing the month or the year empties it. Listeners attached to the
// picker run after the picker's own handling of the same press, so a
// listener on a day press already sees the new `dateArray`.
//
// Info pages do not usually make pickers themselves: openCalendar() makes
// one in a slot, places it in a panel and binds it to a date field;
// removeCalendar() and CalendarTeardown() take them away again.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/handlers.h"
#include "stage/control.h"

namespace core {
class Scheduler;
}

namespace shell {

class TerminalApp;

// The eleven construction arguments of a picker, with their defaults.
struct CalendarArgs {
    std::string fontFace = "Arial";  // the day cells' font
    int fontSize = 13;               // the day cells' size; the weekday labels are 2 smaller
    double cellWidth = 30;           // the grid pitch
    double padding = 3;              // the gap: cells are cellWidth - padding square
    double originX = 15, originY = 15;  // the top-left cell; labels stand 15 above it
    double cbX = 15, cbY = 15;          // the month drop-down at (cbX, 6 * cellWidth + cbY)
    double nsX = 26, nsY = 15;          // the year stepper at (drop-down width + nsX, 6 * cellWidth + nsY)
    int monthsRange = 39;               // years either side of the current year
};

class Calendar : public std::enable_shared_from_this<Calendar> {
public:
    static constexpr int kCellCount = 42;
    static constexpr double kMonthListWidth = 110;
    static constexpr double kMonthListHeight = 28;
    static constexpr double kYearStepperWidth = 75;
    static constexpr double kLabelHeight = 15;

    // "Sun" .. "Sat"
    static const std::array<std::string, 7> weekDays;
    // "January" .. "December"; an entry's number is its index.
    static const std::array<std::string, 12> months;

private:
    struct Key {};

public:
    // Builds a picker named `name` showing the month of `now` (the device's
    // date and time when the picker is made). Pickers are always held by
    // shared pointers.
    static std::shared_ptr<Calendar> make(const std::string& name, const core::DateTime& now,
                                          const CalendarArgs& args = {});
    Calendar(Key, const std::string& name, const core::DateTime& now, const CalendarArgs& args);
    ~Calendar();
    Calendar(const Calendar&) = delete;
    Calendar& operator=(const Calendar&) = delete;

    // The picker's clip, to be added to a panel (at the panel's origin: the
    // arguments are panel coordinates).
    const stage::ControlPtr& control() const { return root_; }
    const std::string& name() const { return root_->name(); }

    // Arms the picker: attaches the day-press handler to every cell. A
    // picker that is not armed ignores presses on its days. Arming twice
    // leaves one attachment per cell.
    void buttonClickfN1();
    bool armed() const { return armed_; }

    // Listeners of every press on the picker's parts (a day of the month
    // shown, a weekday label, the month list, the year stepper) and of every
    // change of its month list and year stepper, told once per press, after
    // the picker's own handling; a dimmed day and the card behind the parts
    // tell nothing. Idempotent by key.
    void onPress(const std::string& key, std::function<void()> fn);
    void offPress(const std::string& key);
    void offAllPress() { listeners_.clear(); }

    // The result: empty, or exactly one text, the picked day (DD/MM/YYYY).
    std::vector<std::string> dateArray;
    // dateArray as text: the picked day, or "" while none is picked.
    std::string pickedText() const { return dateArray.empty() ? std::string() : dateArray.front(); }

    // --- the month shown ---
    int shownYear() const { return firstDay_.year; }
    int shownMonth() const { return firstDay_.month; }  // 1..12
    // The cell of day 1: its weekday (0 Sunday .. 6 Saturday), 7 for a
    // month that begins on a Sunday (so the first row shows the previous
    // month's last week).
    int firstDayColumn() const { return firstDayColumn_; }
    int maxDays() const { return maxDays_; }
    int markedCell() const { return marked_; }  // -1: none
    const core::DateTime& currDateTime() const { return currDateTime_; }

    // --- the picker's controls ---
    stage::Control& cell(int i) const { return *allDatesCells_.at(static_cast<std::size_t>(i)); }
    stage::Control& dayLabel(int i) const { return *dayLabels_.at(static_cast<std::size_t>(i)); }
    stage::Control& monthPickerCB() const { return *monthPicker_; }
    stage::Control& yearPickerNS() const { return *yearPicker_; }

    // The text styles of a picker made with args: its days, its weekday
    // labels, its month list and year stepper.
    static std::vector<stage::TextStyle> textStyles(const CalendarArgs& args);
    // Day cells showing each day of a month (1 to 31), the card, a month
    // list, a year stepper and the weekday labels as a picker made with args
    // at now has them, on their own (in no picker): what a picker opening
    // draws, to be made ahead (the cells' artwork, the glyphs of their texts).
    static std::vector<stage::ControlPtr> partsLike(const CalendarArgs& args, const core::DateTime& now);

    // Cell names inside the picker's clip.
    static std::string cellName(int i);      // "dateCell_0" .. "dateCell_41"
    static std::string dayLabelName(int i);  // "dayLabel_0" .. "dayLabel_6"

private:
    void setTextFormat();
    void makeDatesCellGrid();
    void makeDaysLabels();
    void monthSetup();
    void arrangeDates();
    void prevMonthDates();
    void nextMonthDates();
    void monthPicker();
    void yearPicker();
    void makeBackground();
    void wire();

    void buttonClickfN(int cell);
    void pickMonth();
    void pickYear();
    void unmarkAll();
    void firePress();

    CalendarArgs args_;
    stage::TextStyle dateCellFormat_;
    stage::ControlPtr root_;
    stage::Control* monthPicker_ = nullptr;
    stage::Control* yearPicker_ = nullptr;
    std::vector<stage::Control*> allDatesCells_;
    std::vector<stage::Control*> dayLabels_;
    std::array<int, kCellCount> cellDay_{};  // the day number each cell shows
    core::DateTime currDateTime_;
    core::DateTime firstDay_;
    int firstDayColumn_ = 0;
    int maxDays_ = 0;
    int marked_ = -1;
    bool armed_ = false;
    core::HandlerSet<> listeners_;
};

// ------------------------------------------------------------------ slots

// The five picker slots of the information pages, in teardown order.
enum class CalendarSlot : int { Result = 0, HistoryFrom, HistoryTo, ReportFrom, ReportTo };
inline constexpr int kCalendarSlotCount = 5;
inline constexpr std::array<CalendarSlot, kCalendarSlotCount> kCalendarSlots = {
    CalendarSlot::Result, CalendarSlot::HistoryFrom, CalendarSlot::HistoryTo, CalendarSlot::ReportFrom,
    CalendarSlot::ReportTo};

// "resultCalendar", "historyFromCalendar", "historyToCalendar",
// "reportFromCalendar", "reportToCalendar": the slot's root field, and the
// name of the picker's clip in its panel.
const char* calendarSlotName(CalendarSlot slot);
// The arguments every info page gives the picker of a slot.
CalendarArgs calendarSlotArgs(CalendarSlot slot);

// The five slots by reference (the root's fields, or a test's own), and
// the scheduler that releases removed pickers after the event that removed
// them has been handled (null: released at once).
class CalendarSlots {
public:
    CalendarSlots(std::shared_ptr<Calendar>& result, std::shared_ptr<Calendar>& historyFrom,
                  std::shared_ptr<Calendar>& historyTo, std::shared_ptr<Calendar>& reportFrom,
                  std::shared_ptr<Calendar>& reportTo, core::Scheduler* scheduler = nullptr);
    // The root's resultCalendar .. reportToCalendar and its scheduler.
    static CalendarSlots of(TerminalApp& app);

    std::shared_ptr<Calendar>& operator[](CalendarSlot slot) const { return *pickers_[static_cast<int>(slot)]; }
    core::Scheduler* scheduler() const { return scheduler_; }

private:
    std::array<std::shared_ptr<Calendar>*, kCalendarSlotCount> pickers_;
    core::Scheduler* scheduler_;
};

// Opens a picker in a slot. A picker already in the slot is removed first
// (its pick handler detached). The new one, made with the slot's arguments
// and the device time `now`, is added to `panel`, gets the pick handler
// `pickKey` and is armed. The pick handler runs on every press that
// reaches the picker, after the picker's own handling: it writes the picked
// day's text into `dateField` ("" while no day is picked, so a press on the
// month list or the year stepper before a day empties the field); once a day
// is picked it detaches itself, removes the picker from `panel`, empties the
// slot and then calls `onPicked` with the text, if given.
Calendar& openCalendar(const CalendarSlots& pickers, CalendarSlot slot, stage::Control& panel,
                       stage::Control& dateField, const core::DateTime& now, const std::string& pickKey,
                       std::function<void(const std::string& picked)> onPicked = {});

// Removes the picker of one slot, if any: detaches its pick handler, takes
// it out of its panel and empties the slot.
void removeCalendar(const CalendarSlots& pickers, CalendarSlot slot);

// Removes every open picker of the five slots, in the order result, history
// from, history to, report from, report to.
void CalendarTeardown(const CalendarSlots& pickers);

}  // namespace shell
