#include "shell/calendar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/scheduler.h"
#include "stage/control.h"

namespace shell {
namespace {

using stage::Control;
using stage::Event;
using stage::Kind;

core::DateTime day(int y, int m, int d, int hh = 10) {
    core::DateTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    t.hour = hh;
    return t;
}

std::shared_ptr<Calendar> pickerOn(int y, int m) {
    auto cal = Calendar::make("picker", day(y, m, 15));
    cal->buttonClickfN1();
    return cal;
}

int cellOfDay(const Calendar& cal, int d) { return cal.firstDayColumn() + d - 1; }

void chooseMonth(Calendar& cal, int index) {
    cal.monthPickerCB().selectedItem = index;
    cal.monthPickerCB().dispatch(Event::Change);
}

void chooseYear(Calendar& cal, double year) {
    cal.yearPickerNS().value = year;
    cal.yearPickerNS().dispatch(Event::Change);
}

// ------------------------------------------------------------------ month layouts

struct MonthCase {
    int year, month;
    int firstColumn;  // cell of day 1
    int days;
    int prevLast;  // length of the previous month
};

class MonthLayout : public ::testing::TestWithParam<MonthCase> {};

TEST_P(MonthLayout, FillsAll42CellsWithPreviousMonthMonthAndNextMonth) {
    const MonthCase c = GetParam();
    auto cal = pickerOn(c.year, c.month);
    ASSERT_EQ(cal->firstDayColumn(), c.firstColumn);
    ASSERT_EQ(cal->maxDays(), c.days);
    for (int i = 0; i < Calendar::kCellCount; ++i) {
        const Control& cell = cal->cell(i);
        SCOPED_TRACE("cell " + std::to_string(i));
        std::string label;
        bool own;
        if (i < c.firstColumn) {
            label = std::to_string(c.prevLast - (c.firstColumn - 1 - i));
            own = false;
        } else if (i < c.firstColumn + c.days) {
            label = std::to_string(i - c.firstColumn + 1);
            own = true;
        } else {
            label = std::to_string(i - (c.firstColumn + c.days) + 1);
            own = false;
        }
        EXPECT_EQ(cell.text, label);
        EXPECT_EQ(cell.armed, own);
        EXPECT_DOUBLE_EQ(cell.alpha, own ? 1.0 : 0.5);
        EXPECT_DOUBLE_EQ(cell.width, 27);
        EXPECT_DOUBLE_EQ(cell.height, 27);
    }
    // Between 1 and 7 days of the previous month, at least 4 of the next.
    EXPECT_GE(c.firstColumn, 1);
    EXPECT_LE(c.firstColumn, 7);
    EXPECT_GE(Calendar::kCellCount - c.firstColumn - c.days, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Calendar, MonthLayout,
    ::testing::Values(
        // A month beginning on a Sunday starts in the second row: the first
        // row is the previous month's last week.
        MonthCase{2026, 3, 7, 31, 28},  // Sunday, 31 days: next month's 1..4 in cells 38..41
        MonthCase{2026, 2, 7, 28, 31},  // Sunday, 28 days: next month's 1..7 fill the last row
        MonthCase{2025, 9, 1, 30, 31},  // Monday
        MonthCase{2026, 9, 2, 30, 31},  // Tuesday
        MonthCase{2025, 1, 3, 31, 31},  // Wednesday, previous month in the previous year
        MonthCase{2026, 1, 4, 31, 31},  // Thursday
        MonthCase{2026, 5, 5, 31, 30},  // Friday
        MonthCase{2026, 8, 6, 31, 31},  // Saturday, 31 days: cells 6..36, next month's 1..5 in 37..41
        MonthCase{2024, 2, 4, 29, 31},  // February of a leap year
        MonthCase{2025, 2, 6, 28, 31},  // February of a common year
        MonthCase{2000, 2, 2, 29, 31},  // a century year divisible by 400 is a leap year
        MonthCase{2100, 2, 1, 28, 31},  // other century years are not
        MonthCase{2100, 3, 1, 31, 28}   // ... nor is their February's length taken as 29 before March
        ));

TEST(Calendar, BuildsCellsLabelsMonthListAndYearStepperWhereTheArgumentsPlaceThem) {
    CalendarArgs a = calendarSlotArgs(CalendarSlot::Result);
    auto cal = Calendar::make("resultCalendar", day(2026, 3, 5), a);
    EXPECT_EQ(cal->control()->name(), "resultCalendar");
    // Cell i at originX + 30 (i mod 7), originY + 30 (i div 7).
    EXPECT_DOUBLE_EQ(cal->cell(0).x, 50);
    EXPECT_DOUBLE_EQ(cal->cell(0).y, 250);
    EXPECT_DOUBLE_EQ(cal->cell(41).x, 50 + 30 * 6);
    EXPECT_DOUBLE_EQ(cal->cell(41).y, 250 + 30 * 5);
    EXPECT_EQ(cal->cell(3).style.font, "Times New Roman");
    EXPECT_DOUBLE_EQ(cal->cell(3).style.size, 13);
    EXPECT_EQ(cal->cell(3).color, 0x000000u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(cal->dayLabel(i).text, Calendar::weekDays[static_cast<std::size_t>(i)]);
        EXPECT_DOUBLE_EQ(cal->dayLabel(i).x, 50 + 30 * i);
        EXPECT_DOUBLE_EQ(cal->dayLabel(i).y, 235);
        EXPECT_DOUBLE_EQ(cal->dayLabel(i).style.size, 11);
    }
    EXPECT_EQ(cal->dayLabel(0).text, "Sun");
    const Control& cb = cal->monthPickerCB();
    EXPECT_DOUBLE_EQ(cb.x, 50);
    EXPECT_DOUBLE_EQ(cb.y, 160);  // 6 x 30 - 20, not offset by originY
    ASSERT_EQ(cb.items.size(), 12u);
    EXPECT_EQ(cb.items.front(), "January");
    EXPECT_EQ(cb.items.back(), "December");
    EXPECT_EQ(cb.selectedItem, 2);
    const Control& ns = cal->yearPickerNS();
    EXPECT_DOUBLE_EQ(ns.x, Calendar::kMonthListWidth + 75);  // 25 right of the month list's right edge
    EXPECT_DOUBLE_EQ(ns.y, 160);
    EXPECT_DOUBLE_EQ(ns.value, 2026);
    EXPECT_DOUBLE_EQ(ns.minimum, 2026 - 39);
    EXPECT_DOUBLE_EQ(ns.maximum, 2026 + 39);
    EXPECT_DOUBLE_EQ(ns.stepSize, 1);
    // No day marked at first, not even today's.
    EXPECT_EQ(cal->markedCell(), -1);
    EXPECT_TRUE(cal->dateArray.empty());
}

// ------------------------------------------------------------------ picks

struct PickCase {
    int year, month, dayOfMonth;
    const char* text;
};

class DayPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(DayPick, WritesDayMonthYearWithFixedWidths) {
    const PickCase c = GetParam();
    // Open on another month and reach the case's through the month list and
    // the year stepper, as the operator does.
    auto cal = pickerOn(2026, 3);
    chooseYear(*cal, c.year);
    chooseMonth(*cal, c.month - 1);
    ASSERT_EQ(cal->shownMonth(), c.month);
    ASSERT_EQ(cal->shownYear(), c.year);
    EXPECT_EQ(cal->cell(cellOfDay(*cal, c.dayOfMonth)).dispatch(Event::Press), 1);
    ASSERT_EQ(cal->dateArray.size(), 1u);
    EXPECT_EQ(cal->dateArray[0], c.text);
    EXPECT_EQ(cal->pickedText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Calendar, DayPick,
                         ::testing::Values(PickCase{2026, 9, 5, "05/09/2026"}, PickCase{2026, 12, 12, "12/12/2026"},
                                           PickCase{2027, 3, 7, "07/03/2027"}, PickCase{1990, 1, 31, "31/01/1990"},
                                           PickCase{2024, 2, 29, "29/02/2024"}));

TEST(Calendar, OnePickAtATimeAndMonthOrYearChangesForgetIt) {
    auto cal = pickerOn(2026, 3);
    cal->cell(cellOfDay(*cal, 4)).dispatch(Event::Press);
    cal->cell(cellOfDay(*cal, 20)).dispatch(Event::Press);
    ASSERT_EQ(cal->dateArray.size(), 1u);
    EXPECT_EQ(cal->dateArray[0], "20/03/2026");
    EXPECT_EQ(cal->markedCell(), cellOfDay(*cal, 20));
    int marked = 0;
    for (int i = 0; i < Calendar::kCellCount; ++i) marked += cal->cell(i).pose() == 2;
    EXPECT_EQ(marked, 1);

    chooseMonth(*cal, 6);
    EXPECT_TRUE(cal->dateArray.empty());
    EXPECT_EQ(cal->markedCell(), -1);
    for (int i = 0; i < Calendar::kCellCount; ++i) EXPECT_EQ(cal->cell(i).pose(), 1);

    cal->cell(cellOfDay(*cal, 1)).dispatch(Event::Press);
    EXPECT_EQ(cal->pickedText(), "01/07/2026");
    chooseYear(*cal, 2030);
    EXPECT_TRUE(cal->dateArray.empty());
    EXPECT_EQ(cal->shownMonth(), 7);  // the month is kept
}

TEST(Calendar, OtherMonthsDaysUnarmedPickersAndOutOfRangeInputTakeNoEffect) {
    auto cal = Calendar::make("picker", day(2026, 8, 1));  // Saturday start: cells 0..5 are July's
    int heard = 0;
    cal->onPress("caller", [&] { ++heard; });
    // Not armed: days ignore presses.
    EXPECT_EQ(cal->cell(10).dispatch(Event::Press), 0);
    EXPECT_TRUE(cal->dateArray.empty());
    cal->buttonClickfN1();
    cal->buttonClickfN1();  // arming twice: one attachment per cell
    EXPECT_EQ(cal->cell(10).dispatch(Event::Press), 1);
    EXPECT_EQ(heard, 1);
    // July's and September's days take no presses and reach no listener.
    EXPECT_EQ(cal->cell(0).dispatch(Event::Press), 0);
    EXPECT_EQ(cal->cell(41).dispatch(Event::Press), 0);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(cal->pickedText(), "05/08/2026");
    // The stepper keeps to its range and to whole years.
    chooseYear(*cal, 3000);
    EXPECT_DOUBLE_EQ(cal->yearPickerNS().value, 2026 + 39);
    EXPECT_EQ(cal->shownYear(), 2026 + 39);
    chooseYear(*cal, 2030.6);
    EXPECT_EQ(cal->shownYear(), 2031);
    // A month list left with nothing chosen keeps the month shown.
    chooseMonth(*cal, -1);
    EXPECT_EQ(cal->shownMonth(), 8);
    EXPECT_EQ(cal->monthPickerCB().selectedItem, 7);
}

TEST(Calendar, CallerListenerRunsAfterThePickersOwnHandling) {
    auto cal = pickerOn(2026, 3);
    std::vector<std::string> seen;
    cal->onPress("caller", [&] { seen.push_back(cal->pickedText()); });
    cal->cell(cellOfDay(*cal, 9)).dispatch(Event::Press);
    chooseMonth(*cal, 3);                             // the listener sees the emptied pick
    cal->dayLabel(2).dispatch(Event::Press);           // labels reach it too
    cal->cell(cellOfDay(*cal, 30)).dispatch(Event::Press);
    EXPECT_EQ(seen, (std::vector<std::string>{"09/03/2026", "", "", "30/04/2026"}));
}

// A finger's press: the control it lands on, then every clip holding it.
void fingerPress(Control& target) {
    if (target.takesInput()) target.dispatchUp(Event::Press);
}

TEST(Calendar, AFingerOnAPartTellsTheCallerOnceAndOnTheCardBehindNotAtAll) {
    auto cal = Calendar::make("picker", day(2026, 8, 1));  // Saturday start: cells 0..5 are July's
    cal->buttonClickfN1();
    auto panel = Control::make(Kind::Clip, "info_result");
    panel->add(cal->control());
    std::vector<std::string> seen;
    cal->onPress("caller", [&] { seen.push_back(cal->pickedText()); });

    fingerPress(cal->cell(cellOfDay(*cal, 3)));
    EXPECT_EQ(seen, std::vector<std::string>{"03/08/2026"});
    fingerPress(cal->dayLabel(0));
    fingerPress(cal->monthPickerCB());
    fingerPress(cal->yearPickerNS());
    EXPECT_EQ(seen.size(), 4u);
    // A dimmed day takes no presses: the finger lands on the card behind it.
    fingerPress(cal->cell(0));
    fingerPress(cal->control()->at("calendar_bg"));
    fingerPress(*cal->control());
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(cal->pickedText(), "03/08/2026");
}

// ------------------------------------------------------------------ slots

struct SlotFixture : ::testing::Test {
    core::Scheduler scheduler{0};
    std::shared_ptr<Calendar> result, historyFrom, historyTo, reportFrom, reportTo;
    CalendarSlots slots{result, historyFrom, historyTo, reportFrom, reportTo, &scheduler};
    stage::ControlPtr resultPanel = Control::make(Kind::Clip, "info_result");
    stage::ControlPtr historyPanel = Control::make(Kind::Clip, "info_gamehistory");
    stage::ControlPtr reportPanel = Control::make(Kind::Clip, "info_report");
    Control& selectDate = resultPanel->add(Kind::Text, "select_date");
    Control& historyFromDate = historyPanel->add(Kind::Text, "fromDate");
    Control& historyToDate = historyPanel->add(Kind::Text, "toDate");
    Control& reportFromDate = reportPanel->add(Kind::Text, "fromDate");
    Control& reportToDate = reportPanel->add(Kind::Text, "toDate");
    core::DateTime now = day(2026, 3, 5);
};

TEST_F(SlotFixture, SlotArgumentsAreThoseEveryInfoPageGives) {
    struct Row {
        CalendarSlot slot;
        const char* name;
        double ox, oy, cx, cy, nx, ny;
    };
    const Row rows[] = {{CalendarSlot::Result, "resultCalendar", 50, 250, 50, -20, 75, -20},
                        {CalendarSlot::HistoryFrom, "historyFromCalendar", -350, 250, -350, 20, -325, 20},
                        {CalendarSlot::HistoryTo, "historyToCalendar", 450, 250, 450, 20, 425, 20},
                        {CalendarSlot::ReportFrom, "reportFromCalendar", -950, 250, -950, 20, -925, 20},
                        {CalendarSlot::ReportTo, "reportToCalendar", -350, 250, -350, 20, -325, 20}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const CalendarArgs a = calendarSlotArgs(r.slot);
        EXPECT_EQ(calendarSlotName(r.slot), std::string(r.name));
        EXPECT_EQ(a.fontFace, "Times New Roman");
        EXPECT_EQ(a.fontSize, 13);
        EXPECT_DOUBLE_EQ(a.cellWidth, 30);
        EXPECT_DOUBLE_EQ(a.padding, 3);
        EXPECT_EQ(a.monthsRange, 39);
        EXPECT_DOUBLE_EQ(a.originX, r.ox);
        EXPECT_DOUBLE_EQ(a.originY, r.oy);
        EXPECT_DOUBLE_EQ(a.cbX, r.cx);
        EXPECT_DOUBLE_EQ(a.cbY, r.cy);
        EXPECT_DOUBLE_EQ(a.nsX, r.nx);
        EXPECT_DOUBLE_EQ(a.nsY, r.ny);
    }
}

TEST_F(SlotFixture, FirstDayPickedFillsTheFieldAndRemovesThePicker) {
    selectDate.text = "05/03/2026";
    std::vector<std::string> picked;
    Calendar& cal = openCalendar(slots, CalendarSlot::Result, *resultPanel, selectDate, now, "findDate1",
                                 [&](const std::string& t) { picked.push_back(t); });
    ASSERT_EQ(result.get(), &cal);
    ASSERT_EQ(resultPanel->child("resultCalendar"), cal.control().get());
    EXPECT_TRUE(cal.armed());
    std::weak_ptr<Calendar> weak = result;

    // A press on the month list before a day is picked empties the field
    // and leaves the picker open.
    chooseMonth(cal, 8);
    EXPECT_EQ(selectDate.text, "");
    ASSERT_TRUE(result);

    // The press on a day: the field takes the day, the picker goes.
    Control* cell = &cal.cell(cellOfDay(cal, 5));
    EXPECT_EQ(cell->dispatch(Event::Press), 1);
    EXPECT_EQ(selectDate.text, "05/09/2026");
    EXPECT_EQ(picked, std::vector<std::string>{"05/09/2026"});
    EXPECT_FALSE(result);
    EXPECT_EQ(resultPanel->child("resultCalendar"), nullptr);
    // The rest of the tap reaches a control that is still alive; the picker
    // is let go once the loop runs on.
    cell->dispatch(Event::Release);
    cell->dispatch(Event::Click);
    EXPECT_FALSE(weak.expired());
    scheduler.advance(0);
    EXPECT_TRUE(weak.expired());
}

TEST_F(SlotFixture, OpeningASlotAgainReplacesItsPickerOnly) {
    openCalendar(slots, CalendarSlot::HistoryFrom, *historyPanel, historyFromDate, now, "from");
    Calendar& first = openCalendar(slots, CalendarSlot::Result, *resultPanel, selectDate, now, "findDate1");
    Control* oldCell = &first.cell(cellOfDay(first, 3));
    Calendar& second = openCalendar(slots, CalendarSlot::Result, *resultPanel, selectDate, now, "findDate1");
    EXPECT_NE(&first, &second);
    EXPECT_EQ(resultPanel->child("resultCalendar"), second.control().get());
    EXPECT_TRUE(historyFrom);  // another slot's picker stays
    // The replaced picker no longer writes the field.
    selectDate.text = "keep";
    oldCell->dispatch(Event::Press);
    EXPECT_EQ(selectDate.text, "keep");
    EXPECT_TRUE(result);
}

TEST_F(SlotFixture, TeardownRemovesEveryOpenPickerOfTheFiveSlots) {
    struct Open {
        CalendarSlot slot;
        Control* panel;
        Control* field;
    };
    const Open opens[] = {{CalendarSlot::Result, resultPanel.get(), &selectDate},
                          {CalendarSlot::HistoryFrom, historyPanel.get(), &historyFromDate},
                          {CalendarSlot::HistoryTo, historyPanel.get(), &historyToDate},
                          {CalendarSlot::ReportFrom, reportPanel.get(), &reportFromDate},
                          {CalendarSlot::ReportTo, reportPanel.get(), &reportToDate}};
    std::vector<Control*> cells;
    for (const Open& o : opens) {
        Calendar& cal = openCalendar(slots, o.slot, *o.panel, *o.field, now, "pick");
        cells.push_back(&cal.cell(cellOfDay(cal, 10)));
        o.field->text = "05/03/2026";
    }
    EXPECT_EQ(historyPanel->childNames().size(), 4u);  // two fields, two pickers

    CalendarTeardown(slots);
    for (const Open& o : opens) {
        SCOPED_TRACE(calendarSlotName(o.slot));
        EXPECT_FALSE(slots[o.slot]);
        EXPECT_EQ(o.panel->child(calendarSlotName(o.slot)), nullptr);
    }
    // Their pick handlers are gone with them: a late press writes nothing.
    for (Control* c : cells) c->dispatch(Event::Press);
    for (const Open& o : opens) EXPECT_EQ(o.field->text, "05/03/2026");
    // Tearing down with nothing open does nothing.
    CalendarTeardown(slots);
    scheduler.advance(0);
}

}  // namespace
}  // namespace shell
