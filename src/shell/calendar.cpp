/*
 * Builds a month-grid date picker out of stage controls and manages the pickers that panels open
 * through named slots. Opening a slot removes its old picker, makes a new one, hangs it on the
 * panel and listens for presses. A change of month or year drops the current pick and refills the
 * same cells, while a press on a day marks it and stores its date as text; the listeners run after
 * either. The first non-empty date goes to the panel's field, closes the picker and then reaches
 * the caller. The slot's shared pointer owns the picker, and handlers hold it weakly, so that
 * emptying the slot is enough to retire it.
 */
#include "shell/calendar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/scheduler.h"
#include "shell/terminal_app.h"

namespace shell {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr const char* kCellSkin = "panels/calendar_day";
constexpr const char* kBackgroundSkin = "panels/calendar_bg";
constexpr const char* kOwnPress = "pickerPress";
constexpr int kCellPoseNormal = 1;
constexpr int kCellPoseMarked = 2;

// A cell showing a day of the month before or after: dimmed, it takes no
// presses.
void showNeighbourDay(stage::Control& c, int day) {
    // The cell keeps its number but is disarmed, so its press handler stays attached without being
    // reached. monthSetup() arms the cell again when another month is laid out.
    c.text = std::to_string(day);
    c.alpha = 0.5;
    c.armed = false;
    c.handCursor = false;
}

stage::TextStyle cellStyle(const CalendarArgs& args) {
    stage::TextStyle s;
    s.font = args.fontFace;
    s.size = args.fontSize;
    s.bold = false;
    s.centred = true;
    return s;
}

stage::TextStyle labelStyle(const CalendarArgs& args) {
    stage::TextStyle s;
    s.font = "sans-serif";
    // Two sizes below the day numbers, so 13 gives 11; the floor of 1 keeps a tiny fontSize from
    // giving a zero or negative size.
    s.size = std::max(1, args.fontSize - 2);
    s.bold = false;
    s.centred = true;
    return s;
}

// The month list's and the year stepper's.
stage::TextStyle pickerStyle() {
    stage::TextStyle s;
    s.font = "Arial";
    s.size = 14;
    return s;
}

stage::ControlPtr makeMonthList(const CalendarArgs& args, int month) {
    auto cb = stage::Control::make(stage::Kind::Dropdown, "monthPickerCB");
    cb->items.assign(Calendar::months.begin(), Calendar::months.end());
    // The vertical place is counted from six cell rows, not from originY: with cellWidth 30 and
    // cbY -20 the list stands at y = 160, above a grid that starts at 250.
    cb->setBounds(args.cbX, 6 * args.cellWidth + args.cbY, Calendar::kMonthListWidth, Calendar::kMonthListHeight);
    cb->style = pickerStyle();
    // The list counts from 0 and months from 1, so March (3) selects item 2. The caller must pass
    // a month in 1..12.
    cb->selectedItem = month - 1;
    return cb;
}

stage::ControlPtr makeYearStepper(const CalendarArgs& args, int year) {
    auto ns = stage::Control::make(stage::Kind::Stepper, "yearPickerNS");
    // The span is the same on both sides of the given year: 2024 with a range of 39 allows 1985 to
    // 2063. A negative range counts as 0, which keeps minimum <= maximum, as the std::clamp in
    // pickYear() requires.
    const int range = std::max(0, args.monthsRange);
    ns->maximum = year + range;
    ns->minimum = year - range;
    ns->stepSize = 1;
    ns->value = year;
    ns->setBounds(Calendar::kMonthListWidth + args.nsX, 6 * args.cellWidth + args.nsY, Calendar::kYearStepperWidth,
                  Calendar::kMonthListHeight);
    ns->style = pickerStyle();
    return ns;
}

// Cell i, at its place in the grid, as made (its month's text and size
// come with monthSetup).
stage::ControlPtr makeDayCell(const CalendarArgs& args, int i) {
    auto c = stage::Control::make(stage::Kind::Button, Calendar::cellName(i));
    // Seven cells to a row, filled left to right: cell 9 is column 2 of row 1, so with cellWidth
    // 30 it stands 60 right of and 30 below the origin.
    c->x = args.originX + args.cellWidth * (i % 7);
    c->y = args.originY + args.cellWidth * (i / 7);
    c->skin = kCellSkin;
    c->setPoseCount(2);
    c->gotoAndStop(kCellPoseNormal);
    c->armed = true;
    return c;
}

// The drawn side of a cell. The padding is taken from the cell and not from the grid step, so 30
// with padding 3 gives squares of 27 with gaps of 3; at least 1 is left when the padding is as
// large as the cell.
double cellSide(const CalendarArgs& args) { return std::max(1.0, args.cellWidth - args.padding); }

// The label of weekday i (0 Sunday), over its column.
stage::ControlPtr makeDayLabel(const CalendarArgs& args, int i) {
    auto l = stage::Control::make(stage::Kind::Text, Calendar::dayLabelName(i));
    l->text = Calendar::weekDays[static_cast<std::size_t>(i)];
    l->setBounds(args.originX + args.cellWidth * i, args.originY - Calendar::kLabelHeight, cellSide(args),
                 Calendar::kLabelHeight);
    l->style = labelStyle(args);
    l->color = kBlack;
    l->editable = false;
    l->handCursor = false;
    return l;
}

// A card behind the cells, labels, month list and stepper, so that the
// picker reads clearly over the panel's grid.
stage::ControlPtr makeCard(const CalendarArgs& args) {
    const double cw = args.cellWidth;
    const double listY = 6 * cw + args.cbY;
    const double stepperY = 6 * cw + args.nsY;
    const double stepperX = Calendar::kMonthListWidth + args.nsX;
    // The card is the bounding box of all the parts plus a margin of 8 on each side, worked out
    // from the same formulas as the parts' own places. Moving a part in its builder means changing
    // it here too, or the part may stick out of the card.
    const double left = std::min({args.originX, args.cbX, stepperX}) - 8;
    const double top = std::min({args.originY - Calendar::kLabelHeight, listY, stepperY}) - 8;
    // The last column ends one padding short of its grid step, so the padding comes off: origin
    // 50, cells of 30 and padding 3 put the grid's right edge at 50 + 210 - 3 = 257.
    const double right = std::max({args.originX + 7 * cw - args.padding, args.cbX + Calendar::kMonthListWidth,
                                   stepperX + Calendar::kYearStepperWidth}) + 8;
    const double bottom = std::max({args.originY + 6 * cw - args.padding, listY + Calendar::kMonthListHeight,
                                    stepperY + Calendar::kMonthListHeight}) + 8;
    auto bg = stage::Control::make(stage::Kind::Clip, "calendar_bg");
    bg->setBounds(left, top, right - left, bottom - top);
    bg->skin = kBackgroundSkin;
    return bg;
}

}  // namespace

std::vector<stage::TextStyle> Calendar::textStyles(const CalendarArgs& args) {
    return {cellStyle(args), labelStyle(args), pickerStyle()};
}

// Makes loose parts with the same builders a live picker uses, without a Calendar, a parent or
// handlers. Days 1 to 31 simply fill cells 0 to 30, so the numbers do not stand under their true
// weekdays.
std::vector<stage::ControlPtr> Calendar::partsLike(const CalendarArgs& args, const core::DateTime& now) {
    std::vector<stage::ControlPtr> parts;
    // (A cell for each day a month may show, each in its own place.)
    for (int day = 1; day <= 31; ++day) {
        auto cell = makeDayCell(args, day - 1);
        cell->width = cell->height = cellSide(args);
        cell->style = cellStyle(args);
        cell->text = std::to_string(day);
        parts.push_back(std::move(cell));
    }
    parts.push_back(makeCard(args));
    parts.push_back(makeMonthList(args, std::clamp(now.month, 1, 12)));
    parts.push_back(makeYearStepper(args, now.year));
    for (int i = 0; i < 7; ++i) parts.push_back(makeDayLabel(args, i));
    return parts;
}

const std::array<std::string, 7> Calendar::weekDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const std::array<std::string, 12> Calendar::months = {"January", "February", "March",     "April",
                                                      "May",     "June",     "July",      "August",
                                                      "September", "October", "November", "December"};

std::string Calendar::cellName(int i) { return "dateCell_" + std::to_string(i); }
std::string Calendar::dayLabelName(int i) { return "dayLabel_" + std::to_string(i); }

// Pickers are made here because wire() needs weak_from_this(), which is still empty while the
// constructor runs. The day cells get no handler yet: buttonClickfN1() attaches those.
std::shared_ptr<Calendar> Calendar::make(const std::string& name, const core::DateTime& now,
                                         const CalendarArgs& args) {
    auto cal = std::make_shared<Calendar>(Key{}, name, now, args);
    cal->wire();
    return cal;
}

Calendar::Calendar(Key, const std::string& name, const core::DateTime& now, const CalendarArgs& args)
    : args_(args), root_(stage::Control::make(stage::Kind::Clip, name)), currDateTime_(now) {
    if (args_.monthsRange < 0) args_.monthsRange = 0;
    // Starts from a blank DateTime so that no time of day is carried over. The month is clamped
    // because it is used as a list index and for month lengths.
    firstDay_ = core::DateTime{};
    firstDay_.year = now.year;
    firstDay_.month = std::clamp(now.month, 1, 12);
    firstDay_.day = 1;

    // 1. The drop-down and the stepper exist from the start; they are
    // placed by monthPicker() and yearPicker().
    setTextFormat();
    // The order of these calls matters: the card goes in first to lie behind the rest, and
    // monthSetup() needs both the text format and the cells to exist.
    makeBackground();
    makeDatesCellGrid();
    makeDaysLabels();
    monthSetup();
    monthPicker();
    yearPicker();
}

Calendar::~Calendar() = default;

void Calendar::setTextFormat() {
    dateCellFormat_ = cellStyle(args_);
}

void Calendar::makeBackground() { root_->add(makeCard(args_)); }

void Calendar::makeDatesCellGrid() {
    allDatesCells_.clear();
    allDatesCells_.reserve(kCellCount);
    // The plain pointers kept here are borrowed: they hold only as long as the root keeps its
    // cells, so a cell must not be removed from the root on its own.
    for (int i = 0; i < kCellCount; ++i) allDatesCells_.push_back(&root_->add(makeDayCell(args_, i)));
}

void Calendar::makeDaysLabels() {
    dayLabels_.clear();
    for (int i = 0; i < 7; ++i) dayLabels_.push_back(&root_->add(makeDayLabel(args_, i)));
}

// Lays out the month in firstDay_ over the existing cells, so handlers attached to them survive a
// change of month. It does not touch the pose or the mark; pickMonth() and pickYear() call
// unmarkAll() first.
void Calendar::monthSetup() {
    const double side = cellSide(args_);
    for (int i = 0; i < kCellCount; ++i) {
        auto& c = *allDatesCells_[static_cast<std::size_t>(i)];
        c.text.clear();
        c.width = side;
        c.height = side;
        c.style = dateCellFormat_;
        c.color = kBlack;
        c.armed = true;
        c.alpha = 1;
        cellDay_[static_cast<std::size_t>(i)] = 0;
    }
    // arrangeDates() must run first: it sets firstDayColumn_ and maxDays_, from which the other
    // two find the cells before and after the month.
    arrangeDates();
    prevMonthDates();
    nextMonthDates();
    for (auto* c : allDatesCells_) c->touch();
}

void Calendar::arrangeDates() {
    const int wd = core::weekday(firstDay_.year, firstDay_.month, 1);
    // A month that starts on a Sunday begins in the second row, so at least one day of the
    // previous month shows. October 2023 starts on a Sunday: day 1 goes to cell 7, still the
    // Sunday column, and day 31 to cell 37. The grid must therefore have at least 38 cells.
    firstDayColumn_ = wd == 0 ? 7 : wd;
    // The Gregorian calendar's month length (century years are leap years
    // only when divisible by 400).
    maxDays_ = core::daysInMonth(firstDay_.year, firstDay_.month);
    for (int d = 1; d <= maxDays_; ++d) {
        const int i = firstDayColumn_ + d - 1;
        auto& c = *allDatesCells_[static_cast<std::size_t>(i)];
        c.text = std::to_string(d);
        c.alpha = 1;
        c.armed = true;
        c.handCursor = true;
        cellDay_[static_cast<std::size_t>(i)] = d;
    }
}

void Calendar::prevMonthDates() {
    const int prevMonth = firstDay_.month == 1 ? 12 : firstDay_.month - 1;
    const int prevYear = firstDay_.month == 1 ? firstDay_.year - 1 : firstDay_.year;
    const int last = core::daysInMonth(prevYear, prevMonth);
    // Walks back from the cell just before day 1. For October 2023 that is cell 6 with September
    // 30, down to cell 0 with September 24.
    for (int k = 0; k < firstDayColumn_; ++k) {
        const int i = firstDayColumn_ - 1 - k;
        showNeighbourDay(*allDatesCells_[static_cast<std::size_t>(i)], last - k);
        // Zero marks a cell that is no day of the shown month; buttonClickfN() ignores such cells.
        cellDay_[static_cast<std::size_t>(i)] = 0;
    }
}

void Calendar::nextMonthDates() {
    int day = 1;
    for (int i = firstDayColumn_ + maxDays_; i < kCellCount; ++i, ++day) {
        showNeighbourDay(*allDatesCells_[static_cast<std::size_t>(i)], day);
        cellDay_[static_cast<std::size_t>(i)] = 0;
    }
}

void Calendar::monthPicker() { monthPicker_ = &root_->add(makeMonthList(args_, firstDay_.month)); }

void Calendar::yearPicker() { yearPicker_ = &root_->add(makeYearStepper(args_, currDateTime_.year)); }

// Handlers hold the picker weakly: a picker that is gone leaves inert
// controls behind, never a dangling one.
void Calendar::wire() {
    std::weak_ptr<Calendar> weak = weak_from_this();
    auto relay = [weak]() {
        if (auto self = weak.lock()) self->firePress();
    };
    monthPicker_->on(stage::Event::Change, "pickMonth", [weak]() {
        if (auto self = weak.lock()) {
            // The month is switched before the listeners run, so they find the old pick already
            // dropped and the new month laid out.
            self->pickMonth();
            self->firePress();
        }
    });
    yearPicker_->on(stage::Event::Change, "pickYear", [weak]() {
        if (auto self = weak.lock()) {
            self->pickYear();
            self->firePress();
        }
    });
    // Each pressable part relays its own presses, once: a finger reaches
    // the picker's clip after the part it landed on, so a relay there too
    // would tell the caller twice, and would tell it of a press on a dimmed
    // day (which takes none and leaves the finger on the card behind).
    monthPicker_->on(stage::Event::Press, kOwnPress, relay);
    yearPicker_->on(stage::Event::Press, kOwnPress, relay);
    for (auto* l : dayLabels_) l->on(stage::Event::Press, kOwnPress, relay);
}

void Calendar::buttonClickfN1() {
    std::weak_ptr<Calendar> weak = weak_from_this();
    for (int i = 0; i < kCellCount; ++i) {
        // The handler captures the cell's index and not its day, since the day in a cell changes
        // with the month; buttonClickfN() looks it up at the time of the press.
        allDatesCells_[static_cast<std::size_t>(i)]->on(stage::Event::Press, "buttonClickfN", [weak, i]() {
            if (auto self = weak.lock()) {
                self->buttonClickfN(i);
                self->firePress();
            }
        });
    }
    armed_ = true;
}

void Calendar::onPress(const std::string& key, std::function<void()> fn) { listeners_.attach(key, std::move(fn)); }
void Calendar::offPress(const std::string& key) { listeners_.detach(key); }

void Calendar::firePress() {
    auto keep = weak_from_this().lock();  // a listener may drop the last holder
    listeners_.fire();
}

void Calendar::unmarkAll() {
    for (auto* c : allDatesCells_) {
        if (c->pose() != kCellPoseNormal) c->gotoAndStop(kCellPoseNormal);
        // The mark is held twice, as the pose and as the "emphasized" value, so both are cleared
        // together.
        c->values.erase("emphasized");
        c->touch();
    }
    marked_ = -1;
}

// Marks the pressed day and stores its date. Month and year are read from the two controls, so
// these must agree with the grid, as pickMonth() and pickYear() leave them.
void Calendar::buttonClickfN(int i) {
    const int day = cellDay_[static_cast<std::size_t>(i)];
    if (day <= 0) return;  // a day of the previous or next month
    unmarkAll();
    auto& c = *allDatesCells_[static_cast<std::size_t>(i)];
    c.gotoAndStop(kCellPoseMarked);
    c.values["emphasized"] = true;
    c.touch();
    marked_ = i;
    const int month = monthPicker_->selectedItem + 1;
    const int year = static_cast<int>(yearPicker_->value);
    const std::string text = core::twoDigits(day) + "/" + core::twoDigits(month) + "/" + std::to_string(year);
    // Replaces the earlier pick, so one date at most is held, as day/month/year: 5 March 2024
    // becomes "05/03/2024".
    dateArray.assign(1, text);
}

void Calendar::pickMonth() {
    unmarkAll();
    dateArray.clear();
    auto& cb = *monthPicker_;
    // The mark and the pick are already gone at this point, so even a change to no month at all
    // ends the earlier choice.
    if (cb.selectedItem < 0 || cb.selectedItem >= static_cast<int>(months.size())) {
        // Nothing chosen: the month shown stays.
        cb.selectedItem = firstDay_.month - 1;
        cb.touch();
        return;
    }
    firstDay_.month = cb.selectedItem + 1;
    monthSetup();
}

void Calendar::pickYear() {
    unmarkAll();
    dateArray.clear();
    auto& ns = *yearPicker_;
    // The stepper holds a double, so 2024.6 becomes 2025, and a NaN or infinite value falls back
    // to the year shown. After that the value is held within the stepper's limits.
    double v = std::isfinite(ns.value) ? std::round(ns.value) : static_cast<double>(firstDay_.year);
    v = std::clamp(v, ns.minimum, ns.maximum);
    // Also true when the value was NaN, which equals nothing, so the control gets the corrected
    // year as well.
    if (v != ns.value) {
        ns.value = v;
        ns.touch();
    }
    firstDay_.year = static_cast<int>(v);
    monthSetup();
}

// ------------------------------------------------------------------ slots

const char* calendarSlotName(CalendarSlot slot) {
    switch (slot) {
        case CalendarSlot::Result: return "resultCalendar";
        case CalendarSlot::HistoryFrom: return "historyFromCalendar";
        case CalendarSlot::HistoryTo: return "historyToCalendar";
        case CalendarSlot::ReportFrom: return "reportFromCalendar";
        case CalendarSlot::ReportTo: return "reportToCalendar";
    }
    return "calendar";
}

CalendarArgs calendarSlotArgs(CalendarSlot slot) {
    CalendarArgs a;
    a.fontFace = "Times New Roman";
    a.fontSize = 13;
    a.cellWidth = 30;
    a.padding = 3;
    a.monthsRange = 39;
    // Takes three pairs: the grid's origin, the month list's offset and the year stepper's offset.
    // The last two do not count from the origin: makeMonthList() and makeYearStepper() add six
    // cell rows to the y, and the stepper's x also gets the list's width.
    auto place = [&a](double ox, double oy, double cx, double cy, double nx, double ny) {
        a.originX = ox;
        a.originY = oy;
        a.cbX = cx;
        a.cbY = cy;
        a.nsX = nx;
        a.nsY = ny;
    };
    switch (slot) {
        case CalendarSlot::Result: place(50, 250, 50, -20, 75, -20); break;
        case CalendarSlot::HistoryFrom: place(-350, 250, -350, 20, -325, 20); break;
        case CalendarSlot::HistoryTo: place(450, 250, 450, 20, 425, 20); break;
        case CalendarSlot::ReportFrom: place(-950, 250, -950, 20, -925, 20); break;
        case CalendarSlot::ReportTo: place(-350, 250, -350, 20, -325, 20); break;
    }
    return a;
}

CalendarSlots::CalendarSlots(std::shared_ptr<Calendar>& result, std::shared_ptr<Calendar>& historyFrom,
                             std::shared_ptr<Calendar>& historyTo, std::shared_ptr<Calendar>& reportFrom,
                             std::shared_ptr<Calendar>& reportTo, core::Scheduler* scheduler)
    : pickers_{&result, &historyFrom, &historyTo, &reportFrom, &reportTo}, scheduler_(scheduler) {}

CalendarSlots CalendarSlots::of(TerminalApp& app) {
    return CalendarSlots(app.resultCalendar, app.historyFromCalendar, app.historyToCalendar,
                         app.reportFromCalendar, app.reportToCalendar, &app.runtime.scheduler());
}

void removeCalendar(const CalendarSlots& pickers, CalendarSlot slot) {
    // The slot is emptied before anything is taken down, so a listener that compares itself with
    // the slot already finds that it is no longer current. On an empty slot the function does
    // nothing more.
    std::shared_ptr<Calendar> cal = std::move(pickers[slot]);
    pickers[slot].reset();
    if (!cal) return;
    cal->offAllPress();
    const auto& root = cal->control();
    if (stage::Control* panel = root->parent()) {
        // The name alone is not enough: another control in the panel may have taken it, so the
        // child is removed only when it is this picker's own root.
        if (panel->child(root->name()) == root.get()) panel->remove(root->name());
    }
    // The press that removed the picker may still be running in one of its
    // controls (and a tap goes on with release and click): let the picker go
    // once this event has been handled.
    if (core::Scheduler* s = pickers.scheduler()) s->after(0, [cal]() {});
}

void CalendarTeardown(const CalendarSlots& pickers) {
    for (CalendarSlot s : kCalendarSlots) removeCalendar(pickers, s);
}

// The returned reference is borrowed from the slot and ends with the picker, so don't keep it past
// a pick, a removal or another opening of the slot.
Calendar& openCalendar(const CalendarSlots& pickers, CalendarSlot slot, stage::Control& panel,
                       stage::Control& dateField, const core::DateTime& now, const std::string& pickKey,
                       std::function<void(const std::string& picked)> onPicked) {
    removeCalendar(pickers, slot);
    auto cal = Calendar::make(calendarSlotName(slot), now, calendarSlotArgs(slot));
    panel.add(cal->control());
    pickers[slot] = cal;
    std::weak_ptr<Calendar> weak = cal;
    // Held as a plain pointer, so the field must live for as long as this picker can still report
    // presses.
    stage::Control* field = &dateField;
    cal->onPress(pickKey, [pickers, slot, weak, field, pickKey, onPicked = std::move(onPicked)]() {
        auto self = weak.lock();
        if (!self || pickers[slot] != self) return;  // no longer the slot's picker
        const std::string text = self->pickedText();
        field->text = text;
        field->touch();
        // A press without a date, as after a change of month, empties the field and leaves the
        // picker open.
        if (text.empty()) return;
        self->offPress(pickKey);
        // The picker is closed before the caller is told, so onPicked may open a new one in the
        // same slot; in the reverse order that new picker would be removed here.
        removeCalendar(pickers, slot);
        if (onPicked) onPicked(text);
    });
    cal->buttonClickfN1();
    return *cal;
}

}  // namespace shell
