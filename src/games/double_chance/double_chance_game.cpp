/*
 * Plays draws of two wheels whose digits make a number, with the stakes of three boards kept in
 * one list of 120 positions. The constructor lays out the positions and ties the reply keys to the
 * fields the rest reads. Presses change board_, whose callback redraws the cell, and afterChange
 * then brings totals and buttons up to date. A result fills double_pos_1 and double_pos_2;
 * rotateWheels turns the wheels towards them, and onSpinStop shows the outcome, empties the board
 * and reports the end of the animation last. Most view code needs root_ and cells_ to be set.
 */
#include "games/double_chance/double_chance_game.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/dates.h"
#include "core/reply.h"
#include "games/common/clock_text.h"
#include "games/double_chance/dc_print.h"
#include "games/double_chance/dc_rules.h"
#include "games/double_chance/dc_table.h"
#include "games/double_chance/double_chance.h"
#include "shell/info_panels.h"
#include "shell/terminal_app.h"

namespace games::double_chance {

namespace t = table;

namespace {

std::string num(double v) { return core::shortestDecimal(v); }

std::string digit(int d) { return std::to_string(d); }

// The index is held to 0..9, so -1 (no result yet) would read the first entry; callers test for it
// beforehand. A list shorter than the index gives 0, which matters because the angle lists are
// fields and not constants.
double at(const std::vector<double>& list, double index) {
    const auto i = static_cast<std::size_t>(std::clamp(index, 0.0, 9.0));
    return i < list.size() ? list[i] : 0;
}

}  // namespace

// The three helpers turn a digit or number into its place in the board's single list: andar 7 is
// position 7, bahar 7 is 17, number 7 is 27 and number 99 is 119, the last.
int DoubleChanceGame::andar(int d) { return t::kAndarFirst + d; }
int DoubleChanceGame::bahar(int d) { return t::kBaharFirst + d; }
int DoubleChanceGame::number(int n) { return t::kNumberFirst + n; }

DoubleChanceGame::DoubleChanceGame(shell::TerminalApp& a)
    : TicketGame(a, dcIdentity(), dcClockRules(), dcTicketRules()),
      spin_(a.runtime.frames(),
            common::WheelSpinConfig{"double_rotate_wheel_fn", t::kSpinStartStep, t::kSpinDecrement, t::kSpinStopBelow}),
      strip_(t::kHistoryRows, [this](int row, const common::HistoryStrip::Entry* e) { renderHistoryRow(row, e); }) {
    // ---- the boards: the andar digits, the bahar digits, the numbers 00-99
    std::vector<common::Position> positions;
    // The order of these three loops must agree with kAndarFirst, kBaharFirst and kNumberFirst,
    // since a position is known by its index alone. The digits have a cap of 10000 and the numbers
    // one of 1000.
    for (int d = 0; d < 10; ++d) positions.push_back({.cap = t::kDigitCap, .group = t::kAndar});
    for (int d = 0; d < 10; ++d) positions.push_back({.cap = t::kDigitCap, .group = t::kBahar});
    for (int n = 0; n < 100; ++n) positions.push_back({.cap = t::kNumberCap, .group = t::kNumbers});
    board_.define(std::move(positions));
    // Row 3 holds the numbers 30 to 39 and column 3 holds 03, 13 and so on to 93, both as board
    // positions. lineCells looks the lines up by the names built here.
    for (int d = 0; d < 10; ++d) {
        std::vector<int> row, column;
        for (int k = 0; k < 10; ++k) {
            row.push_back(number(d * 10 + k));
            column.push_back(number(k * 10 + d));
        }
        board_.defineLine("row" + digit(d), row);
        board_.defineLine("column" + digit(d), column);
    }
    // The operations below change stakes through board_ and leave the drawing of the changed cells
    // to this callback.
    board_.changed = [this](int i, common::BoardChange c) { drawPosition(i, c); };
    // Labels follow the same order as the positions: position 5 reads "5", position 15 also "5",
    // and position 25 reads "05".
    labels_.reserve(t::kPositions);
    for (int d = 0; d < 10; ++d) labels_.push_back(digit(d));
    for (int d = 0; d < 10; ++d) labels_.push_back(digit(d));
    for (int n = 0; n < 100; ++n) labels_.push_back(core::twoDigits(n));

    // ---- the replies: the last result split into its digits, the draw's
    // result and wins, and what both carry
    auto split = [this](double n) {
        // A result of 47 gives 4 and 7, and a result of 7 gives 0 and 7, so a leading zero becomes
        // a real digit for the first wheel.
        double_pos_1 = std::floor(n / 10);
        double_pos_2 = std::fmod(n, 10);
    };
    // The start reply and the result reply go through the same split, so the wheels' standing
    // place and a newly drawn number live in the same two fields.
    startReply_.whole("win_position", 0, 99, split);
    // winAndhar replaces the digit boards' win while winBahar adds to what is there, so the first
    // has to be taken before the second: 90 and then 18 make 108. Taken the other way round, the
    // bahar win would be lost.
    resultReply_.whole("winNumber", 0, 99, split)
        .whole("double_bonus", 1, t::kBonusPoses, &double_bonus)
        .number("winAmount", &double_totalwin)
        .number("winAndhar", [this](double v) { double_singleWon = v; })
        .number("winBahar", [this](double v) { double_singleWon = core::cents(double_singleWon + v); })
        .number("winDouble", &double_doubleWon);
    // The andar and bahar histories share this check, the numbers have one of 0 to 99, and the
    // bonus and time lists are given none.
    const auto digits = core::wholesWithin(0, 9);
    readDrawNews({.drawNumber = {"game_play", &double_game_count},
                  .nextDraw = {"next_draw", common::NextDrawForm::HoursMinutes, &app.next_draw_time},
                  .lists = {{"double_history_andar", "double_history_andar", &double_history_andar, digits},
                            {"double_history_bahar", "double_history_bahar", &double_history_bahar, digits},
                            {"double_history", "double_history", &double_history_doubles, core::wholesWithin(0, 99)},
                            {"bonus_history", "double_bonus_history", &double_history_bonus},
                            {"time_history", "time_history", &double_history_time}}});

    // ---- the fields by name, with their start-up values
    const core::Json empty = core::Json::array();
    // The start-up value of -1 for both digits marks that no result is known, which turnWheelsTo
    // and rotateWheels test for. The angle tables are copied into fields, and the wheels read
    // those copies. board_.chip and spin_.step are bound directly, so a write by name changes the
    // live board or spin. Entries added with show are worked out when asked for and have no
    // variable behind them.
    fields_.add("double_game_count", &double_game_count, 0)
        .add("double_gamePlay", &double_gamePlay, 0)
        .add("double_fun_coin_value", &board_.chip, t::kEntryChip)
        .add("double_bonus", &double_bonus, 0)
        .add("double_singleBet", &double_singleBet, 0)
        .add("double_doubleBet", &double_doubleBet, 0)
        .add("double_ASingleArray", &double_ASingleArray, {})
        .add("double_BSingleArray", &double_BSingleArray, {})
        .add("double_DoubleArray", &double_DoubleArray, {})
        .add("double_history_andar", &double_history_andar, empty)
        .add("double_history_bahar", &double_history_bahar, empty)
        .add("double_history_doubles", &double_history_doubles, empty)
        .add("double_history_bonus", &double_history_bonus, empty)
        .add("double_history_time", &double_history_time, empty)
        .add("double_pos_1", &double_pos_1, -1)
        .add("double_pos_2", &double_pos_2, -1)
        .add("double_wheel_pos", &double_wheel_pos, {t::kWheel1Start.begin(), t::kWheel1Start.end()})
        .add("double_last_posArr1", &double_last_posArr1, {t::kWheel1Rest.begin(), t::kWheel1Rest.end()})
        .add("double_wheel_pos1", &double_wheel_pos1, {t::kWheel2Start.begin(), t::kWheel2Start.end()})
        .add("double_last_posArr2", &double_last_posArr2, {t::kWheel2Rest.begin(), t::kWheel2Rest.end()})
        .add("double_totalwin", &double_totalwin, 0)
        .add("double_singleWon", &double_singleWon, 0)
        .add("double_doubleWon", &double_doubleWon, 0)
        .keep("double_rotation_count1", &double_rotation_count1)
        .keep("double_rotation_count2", &double_rotation_count2)
        .keep("double_num", &spin_.step)
        .keep("incr", &incr)
        .show("double_total_bet", [this] { return core::Json(board_.total()); })
        .show("double_previous_total", [this] { return core::Json(board_.previousTotal()); })
        .show("double_rotation", [this] { return core::Json(spin_.spinning()); })
        .show("double_spinFrames", [this] { return core::Json(spin_.frames); });
}

// ---------------------------------------------------------------- texts
void DoubleChanceGame::showBalance() {
    auto& c = ctl("double_balance_txt");
    c.text = num(app.game_balance);
    c.touch();
}

// Also rewrites the balance and the bars, so one call after a change of stakes brings every amount
// up to date.
void DoubleChanceGame::showTotals() {
    auto& c = ctl("double_total_bet_txt");
    c.text = num(board_.total());
    c.touch();
    showBalance();
    showBarStakes();
}

// The stakes of the digit boards and of the number board on the bars.
void DoubleChanceGame::showBarStakes() {
    // The digit bar stands for two boards, so the andar and bahar totals are added and rounded to
    // cents: 12.5 and 7.5 show as 20.00.
    double_singleBet = core::cents(board_.total(t::kAndar) + board_.total(t::kBahar));
    double_doubleBet = board_.total(t::kNumbers);
    // The number board's bar exists twice, once on the screen and once inside the single window,
    // and singleBarPress swaps which one shows. Both get the same text so that the swap never
    // shows an old amount.
    ctl("single_window.doubleBar.bet_txt").text = core::twoDecimals(double_doubleBet);
    ctl("doubleBar.bet_txt").text = core::twoDecimals(double_doubleBet);
    ctl("singleBar.bet_txt").text = core::twoDecimals(double_singleBet);
}

void DoubleChanceGame::showBarWins(double single, double numbers) {
    ctl("single_window.doubleBar.win_txt").text = core::twoDecimals(numbers);
    ctl("doubleBar.win_txt").text = core::twoDecimals(numbers);
    ctl("singleBar.win_txt").text = core::twoDecimals(single);
}

// ---------------------------------------------------------------- screen set-up
void DoubleChanceGame::prepareScreen() {
    auto& r = *root_;
    r.at("player_txt").text = app.user_name;
    r.at("double_unique_id_txt").text = t::kGameIdPrefix + num(double_game_count);
    r.at("wheel_arrow").visible = false;
    r.at("doublewin_popup").visible = false;
    // With false the popup's mark is cleared whatever double_totalwin still holds, so this may
    // come before the win is set to 0.
    stopShowsSoon(false);
    r.at("double_total_win_txt").text = "0";
    double_totalwin = 0;
    pool_.clear();
    r.at("doubleCenter").gotoAndStop(1);
    r.at("doubleCenter.bonus").gotoAndStop(1);
    for (int k = 1; k <= t::kCoinShowers; ++k) r.at("double_wincoin" + digit(k)).visible = false;
    double_singleBet = double_doubleBet = double_singleWon = double_doubleWon = 0;
    showBarWins(0, 0);
    // Both windows closed, as a close of betting leaves them.
    placeWindows();
    // The chips take clicks with the board, which the entry opens or closes.
    coins_.unselect();
    board_.chip = coins_.select(t::kEntryChip);
    showHistory();
}

void DoubleChanceGame::showEntry() {
    auto& r = *root_;
    showTotals();
    setInfo(t::kPlaceBets);
    // With no result known yet the digits are -1 and the wheels stay as they stand.
    turnWheelsTo(double_pos_1, double_pos_2);
    r.at("double_nextDraw_time1").text = app.next_draw_time;
    // The width the clock line loses for each second: a game_time of 100 gives 2.542, so 50
    // seconds left draw half of the 254.2. A time of 0 or less counts as 1 to keep the division
    // valid. It must be set before showClockLine, which multiplies by it.
    incr = t::kTimerLineWidth / (app.game_time > 0 ? app.game_time : 1);
    showClockLine(clock().timeRemaining);
}

void DoubleChanceGame::afterEntry() {
    showBarStakes();
    auto& txt = ctl("double_time_txt");
    const double left = clock().timeRemaining;
    txt.text = common::secondsText(left);
    // At exactly 11 seconds the clock is still yellow, as betting is open then; anything less is
    // red.
    setClockColor(left < t::kOpenSeconds ? t::kClockRed : t::kClockYellow);
    ctl("time_blink").gotoAndStop(1);
}

void DoubleChanceGame::showHistory() {
    // The order of the lists here fixes the indexes that renderHistoryRow reads: 0 andar, 1 bahar,
    // 2 number, 3 bonus, 4 time.
    strip_.draw({&double_history_andar, &double_history_bahar, &double_history_doubles, &double_history_bonus,
                 &double_history_time});
}

// Row N: the andar digit, the bahar digit, the number with two digits, the
// bonus as a plain number and the draw time as sent.
void DoubleChanceGame::renderHistoryRow(int row, const common::HistoryStrip::Entry* e) {
    // A missing entry or value gives empty text, so a row without a draw is blanked and does not
    // keep what it showed before.
    auto text = [e](std::size_t k) -> std::string {
        if (!e || !(*e)[k]) return "";
        return core::toText(*(*e)[k]).value_or("");
    };
    std::string number = text(2);
    if (e && (*e)[2]) {
        // A 7 becomes "07"; a value that does not read as a number keeps its plain text.
        if (auto n = core::toNumber(*(*e)[2])) number = core::twoDigits(static_cast<int>(*n));
    }
    const std::string n = digit(row);
    const std::pair<const char*, std::string> cells[] = {{"Asingle_hst_", text(0)},
                                                         {"Bsingle_hst_", text(1)},
                                                         {"double_hst_", number},
                                                         {"double_hstB_", text(3)},
                                                         {"hst_t_", text(4)}};
    for (const auto& [stem, value] : cells) {
        auto& c = ctl(stem + n);
        c.text = value;
        c.touch();
    }
}

void DoubleChanceGame::turnWheelsTo(double tens, double units) {
    // Without this test a missing result would turn both wheels to digit 0, because at() raises a
    // negative index to the first entry.
    if (tens < 0 || units < 0) return;
    ctl("double_wheel1").rotation = at(double_last_posArr1, tens);
    ctl("double_wheel2").rotation = at(double_last_posArr2, units);
    ctl("double_wheel1").touch();
    ctl("double_wheel2").touch();
}

// ---------------------------------------------------------------- exit
void DoubleChanceGame::teardown() {
    // The showers are started by onSpinStop when the bonus is above 1, and sending them back to
    // the first pose stops them before the screen is left.
    for (int k = 1; k <= t::kCoinShowers; ++k) ctl("double_wincoin" + digit(k)).gotoAndStop(1);
}

// ---------------------------------------------------------------- the boards' view
stage::Control& DoubleChanceGame::cell(int i) const { return *cells_[static_cast<std::size_t>(i)]; }

// A cell that shows already what it is given is left untouched: a touch
// anywhere on the screen with no stake resets all 120 cells, most of them in
// the windows shut off the screen, and each touched cell is looked at again
// by the next frame.
void DoubleChanceGame::showCell(int i, int pose, bool withStake) {
    // The values are written before the early return below, so a cell whose look does not change
    // still carries the current stake and remembered stake.
    auto& c = cell(i);
    c.values["value"] = board_.stake(i);
    c.values["rebetvalue"] = board_.remembered(i);
    const std::string& label = labels_[static_cast<std::size_t>(i)];
    const std::string stake = withStake ? num(board_.stake(i)) : "";
    if (showsAlready(c, pose, label, stake)) return;
    shell::setBoardCellPose(c, pose);
    common::setChildText(&c, "no_txt", label);
    common::setChildText(&c, "value_txt", stake);
    c.touch();
}

// Whether the cell stands at the pose with these texts, as showCell leaves
// it (its texts let presses through, the stake's shown from the marked pose).
bool DoubleChanceGame::showsAlready(const stage::Control& c, int pose, const std::string& label,
                                    const std::string& stake) {
    // A cell that is still playing passes through its poses, so it counts as different even when
    // it stands at the right one.
    if (c.playing() || c.pose() != pose) return false;
    const stage::Control* no = c.child("no_txt");
    const stage::Control* value = c.child("value_txt");
    // A cell lacking either text also counts as different and is drawn in full.
    return no && value && !no->armed && no->text == label && !value->armed && value->text == stake &&
           value->visible == (pose >= 2);
}

void DoubleChanceGame::drawPosition(int i, common::BoardChange change) {
    // A removed stake leaves its cell marked with "0"; an emptied one plain;
    // the repeat shows only what it put back.
    if (change == common::BoardChange::Restored && !(board_.stake(i) > 0)) return;
    if (change == common::BoardChange::Emptied) showCell(i, t::kPlainPose, false);
    else showCell(i, t::kMarkedPose, true);
}

// Changes the look alone: stakes stay in board_ even though their texts disappear. It covers every
// position and not just staked ones, so the marks of a hover and the lights of lightWinners go
// too.
void DoubleChanceGame::plainLook() {
    for (int i = 0; i < board_.size(); ++i) showCell(i, t::kPlainPose, false);
    for (int d = 0; d < 10; ++d) {
        lineButton(true, d).gotoAndStop(1);
        lineButton(false, d).gotoAndStop(1);
    }
}

stage::Control& DoubleChanceGame::lineButton(bool row, int d) const {
    return root_->at(std::string(row ? "double_window.double_row_" : "double_window.double_column_") + digit(d));
}

// The name must match the one given to defineLine in the constructor, for example "row3" or
// "column3".
const std::vector<int>& DoubleChanceGame::lineCells(bool row, int d) const {
    return board_.line((row ? "row" : "column") + digit(d));
}

void DoubleChanceGame::resetBoard() {
    // The base goes first because plainLook copies the board's stakes into the cells, and those
    // copies should be the ones left after the reset.
    TicketGame::resetBoard();
    plainLook();
}

void DoubleChanceGame::afterChange() {
    showTotals();
    activateButtons();
}

// Closes the buttons first and then opens those the amounts allow, so the result does not depend
// on their earlier state. Repeat and double take turns in being visible. Besides the buttons it
// may change the chip, as remove mode ends here once the board is empty.
void DoubleChanceGame::activateButtons() {
    auto set = [this](const char* name, int pose, bool armed) {
        auto& b = ctl(name);
        b.gotoAndStop(pose);
        b.armed = armed;
        b.touch();
    };
    set("double_info_btn", 2, true);
    set("double_previous_btn", 1, false);
    ctl("double_previous_btn").visible = true;
    set("double_double_btn", 1, false);
    ctl("double_double_btn").visible = false;
    for (const char* name : {"double_clear_btn", "double_remove_btn", "double_buy_btn"}) set(name, 1, false);
    const double total = board_.total(), balance = app.game_balance;
    const double previous = board_.previousTotal();
    // Repeat needs an empty board and a balance that covers the remembered total: 40 remembered
    // with 100 left opens it, with 30 left it shows but stays closed. Double costs the present
    // total once more, so a total of 20 needs at least 20 left; with 15, the closed repeat button
    // stays in view.
    if (previous > 0 && previous <= balance && !(total > 0)) {
        set("double_previous_btn", 2, true);
    } else if (total > 0 && total <= balance) {
        ctl("double_previous_btn").visible = false;
        set("double_double_btn", 2, true);
        ctl("double_double_btn").visible = true;
    }
    // While removing, the remove button shows its first pose but stays armed.
    const bool removing = board_.chip <= t::kRemoveMode;
    if (total > 0) {
        set("double_clear_btn", 2, true);
        set("double_buy_btn", 2, true);
        set("double_remove_btn", removing ? 1 : 2, true);
    } else if (removing) {
        // With nothing left to remove, the entry chip comes back; a chip of 0 would otherwise turn
        // the next cell press into another removal.
        board_.chip = coins_.select(t::kEntryChip);
    }
}

// ---------------------------------------------------------------- the boards' operations
void DoubleChanceGame::placeOne(int i) {
    // A chip of 0 (the remove mode) places nothing.
    if (board_.chip > 0) board_.place(i);
    // Runs after each position, so a line of ten cells brings totals and buttons up to date ten
    // times and every amount shown follows the stakes as they are placed.
    afterChange();
}

// In remove mode a press takes the cell's whole stake away. Otherwise it places the chip, with the
// sound heard just when the balance covers that chip.
void DoubleChanceGame::cellPress(int i) {
    if (board_.chip <= t::kRemoveMode) {
        removeStake(i);
        return;
    }
    if (board_.chip <= app.game_balance) playSound(t::kChipSound);
    placeOne(i);
    // If the stake is removed later the cell stays marked with 0, and this handler turns it plain
    // when the pointer leaves.
    if (board_.stake(i) > 0) attachCellLeave(i);
}

// Also bound to the secondary press, where it removes whatever chip is selected. Taking the last
// stake on the board ends remove mode by way of afterChange.
void DoubleChanceGame::removeStake(int i) {
    if (board_.stake(i) > 0) board_.removeAll(i);
    afterChange();
}

void DoubleChanceGame::attachCellLeave(int i) {
    // The stake is looked at when the pointer leaves and not when the handler is set, so a cell
    // staked in between keeps its mark.
    cell(i).on(stage::Event::Out, "hide_mouse_over1", [this, i] {
        if (!(board_.stake(i) > 0)) showCell(i, t::kPlainPose, false);
    });
}

void DoubleChanceGame::cellOver(int i) {
    // Passing over an unstaked cell marks it with 0 without placing anything; the leave handler
    // undoes that.
    showCell(i, t::kMarkedPose, true);
    attachCellLeave(i);
}

// With a chip of 10, a balance of 10 stops at the check below and a balance of 11 passes. The
// check looks at a single chip and not at the ten the line asks for; the cells are then placed one
// by one, each through placeOne.
void DoubleChanceGame::linePress(bool row, int d) {
    if (board_.chip <= t::kRemoveMode) {
        lineRemove(row, d);
        return;
    }
    // A balance equal to the chip stakes nothing.
    if (!(core::cents(app.game_balance - board_.chip) > 0)) return;
    lineButton(row, d).gotoAndStop(2);
    if (board_.chip <= app.game_balance) playSound(t::kChipSound);
    for (int i : lineCells(row, d)) placeOne(i);
}

void DoubleChanceGame::lineRemove(bool row, int d) {
    // Back at the first pose, the button answers lineOver again, which ignores a button standing
    // at another pose.
    lineButton(row, d).gotoAndStop(1);
    for (int i : lineCells(row, d)) removeStake(i);
}

void DoubleChanceGame::lineOver(bool row, int d) {
    auto& b = lineButton(row, d);
    // A line already marked, by an earlier pass or by linePress, is skipped, so its cells are not
    // drawn again and no second leave handler is set.
    if (b.pose() != 1) return;
    b.gotoAndStop(2);
    for (int i : lineCells(row, d)) showCell(i, t::kMarkedPose, true);
    const std::string key = row ? "hide_row_mouse_over1" : "hide_column_mouse_over1";
    b.on(stage::Event::Out, key, [this, row, d, key] {
        auto& button = lineButton(row, d);
        // The button stays marked only if all ten cells hold a stake when the pointer leaves. With
        // nine staked, the tenth turns plain and the button goes back to its first pose.
        bool full = true;
        for (int i : lineCells(row, d)) {
            if (board_.stake(i) > 0) continue;
            full = false;
            showCell(i, t::kPlainPose, false);
        }
        if (!full) button.gotoAndStop(1);
        // The handler serves one leave and then takes itself off; the next pass over the button
        // sets a new one.
        button.off(stage::Event::Out, key);
    });
}

void DoubleChanceGame::selectChip(double value) { board_.chip = coins_.select(value); }

void DoubleChanceGame::enterRemoveMode() {
    // Already in remove mode, so there is nothing to change.
    if (!(board_.chip > 0)) return;
    coins_.unselect();
    board_.chip = t::kRemoveMode;
    // On an empty board this call selects the entry chip again, so remove mode lasts only while
    // there are stakes.
    activateButtons();
}

void DoubleChanceGame::randomPick(int count) {
    // The number board's stakes go back first, its cells plain again.
    board_.clear(t::kNumbers);
    // All hundred cells are drawn, staked or not, so a hover mark or the light of the last winner
    // disappears as well.
    for (int n = 0; n < 100; ++n) showCell(number(n), t::kPlainPose, false);
    afterChange();
    // The pool is filled afresh for each pick with positions 20 to 119, which keeps the digit
    // boards out of the draw.
    pool_.clear();
    for (int n = 0; n < 100; ++n) pool_.push_back(number(n));
    if (board_.chip > 0 && board_.chip <= app.game_balance) playSound(t::kChipSound);
    for (int i : common::Board::draw(count, pool_, app.runtime.random())) placeOne(i);
    // The row and column buttons show no line staked.
    for (int d = 0; d < 10; ++d) {
        lineButton(true, d).gotoAndStop(1);
        lineButton(false, d).gotoAndStop(1);
    }
}

void DoubleChanceGame::repeat() {
    // Restores only onto an empty board with at least 11 seconds left; in the other cases the
    // press merely refreshes totals and buttons.
    if (clock().timeRemaining >= t::kOpenSeconds && !(board_.total() > 0)) board_.restore();
    afterChange();
}

void DoubleChanceGame::multiply(double factor) {
    // Andar 0, bahar 0, andar 1, bahar 1, ... bahar 9, then the numbers.
    std::vector<int> order;
    // As positions the order runs 0, 10, 1, 11 and so on to 9, 19, and then 20 to 119, naming each
    // of the 120 once.
    for (int d = 0; d < 10; ++d) {
        order.push_back(andar(d));
        order.push_back(bahar(d));
    }
    for (int n = 0; n < 100; ++n) order.push_back(number(n));
    board_.multiply({.factor = factor, .order = order});
    afterChange();
}

void DoubleChanceGame::stageTouch() {
    // The first touch after a draw thus takes down the winners' lights. With a stake on the board
    // the touch changes nothing here.
    if (!(board_.total() > 0)) resetBoard();
}

// Needs the screen and the 120 entries of cells_ in position order. The handlers go into
// boardBindings_ as one set, and each keeps its own index, line or count by value because the loop
// variables are gone when it runs.
void DoubleChanceGame::bindBoard() {
    using stage::Event;
    auto& r = *root_;
    // The bars first, as BoardOpen arms them before the board.
    boardBindings_.add(r.at("doubleBar"), Event::Press, "doubleBar_fN", [this] { doubleBarPress(); });
    boardBindings_.add(r.at("single_window.doubleBar"), Event::Press, "doubleBar_fN", [this] { doubleBarPress(); });
    boardBindings_.add(r.at("singleBar"), Event::Press, "singleBar_fN", [this] { singleBarPress(); });
    for (int i = 0; i < board_.size(); ++i) {
        auto& c = cell(i);
        boardBindings_.add(c, Event::Press, "add_double_coin_fn", [this, i] { cellPress(i); });
        boardBindings_.add(c, Event::Secondary, "doublFun_betRemoving", [this, i] { removeStake(i); });
        boardBindings_.add(c, Event::Over, "mouseover_fn1", [this, i] { cellOver(i); });
    }
    // One pass for the rows and one for the columns; the flag picks the handler names here and the
    // buttons and cells later.
    for (bool row : {true, false}) {
        const char* press = row ? "double_row_bet_fn" : "double_column_bet_fn";
        const char* remove = row ? "doubleFun_RowbetRemoving" : "doubleFun_ColumnbetRemoving";
        const char* over = row ? "double_row_mouse_over_fn" : "double_column_mouse_over_fn";
        for (int d = 0; d < 10; ++d) {
            auto& b = lineButton(row, d);
            boardBindings_.add(b, Event::Press, press, [this, row, d] { linePress(row, d); });
            boardBindings_.add(b, Event::Secondary, remove, [this, row, d] { lineRemove(row, d); });
            boardBindings_.add(b, Event::Over, over, [this, row, d] { lineOver(row, d); });
        }
    }
    // The value comes from the chip control itself, with the entry chip given as the fallback.
    for (auto* c : coins_.chips())
        boardBindings_.add(*c, Event::Click, "double_fun_coin_select_fn",
                           [this, c] { selectChip(c->number("coinValue", t::kEntryChip)); });
    boardBindings_.add(r.at("double_buy_btn"), Event::Press, "double_bet_ok_fn", [this] { buyTicket(); });
    boardBindings_.add(r.at("double_previous_btn"), Event::Click, "double_previous_bet_fn", [this] { repeat(); });
    boardBindings_.add(r.at("double_clear_btn"), Event::Press, "double_clear_all_fn", [this] {
        board_.clear();
        resetBoard();
        activateButtons();
    });
    boardBindings_.add(r.at("double_double_btn"), Event::Press, "double_double_bet_fn", [this] { multiply(2); });
    boardBindings_.add(r.at("double_tripple_btn"), Event::Press, "double_triple_bet_fn", [this] { multiply(3); });
    boardBindings_.add(r, Event::Press, "OnStageClick1", [this] { stageTouch(); });
    boardBindings_.add(r.at("double_remove_btn"), Event::Press, "double_bet_remove_fn", [this] { enterRemoveMode(); });
    // The button's name carries its count, from doublRand_5 to doublRand_75, so a new count in the
    // table needs a button of that name in the number window.
    for (int n : t::kRandomCounts)
        boardBindings_.add(r.at("double_window.doublRand_" + digit(n)), Event::Click, "doublRandPick_function",
                           [this, n] { randomPick(n); });
}

void DoubleChanceGame::onBoardOpen() {
    coins_.unselect();
    // A chip chosen in the last draw is kept, but remove mode is not: 0 becomes the entry chip of
    // 1. The selection then has to be made again because the close took it off.
    if (board_.chip <= t::kRemoveMode) board_.chip = t::kEntryChip;
    board_.chip = coins_.select(board_.chip);
    activateButtons();
}

void DoubleChanceGame::onBoardClose() {
    if (!root_) return;
    auto& r = *root_;
    closeWindows();
    // The win display comes down.
    r.at("doublewin_popup").visible = false;
    // The popup's amount, the total and the bars go back to 0 together, so no win of the last draw
    // is left on a closed board.
    double_totalwin = double_doubleWon = double_singleWon = 0;
    r.at("double_total_win_txt").text = "0";
    showBarWins(0, 0);
    // Only the chips' look is changed here: board_.chip is not written, and onBoardOpen reads it
    // to select the same chip again.
    coins_.unselect();
    for (const char* name : {"double_info_btn", "double_previous_btn", "double_double_btn", "double_clear_btn",
                             "double_remove_btn", "double_buy_btn"}) {
        auto& b = r.at(name);
        b.gotoAndStop(1);
        b.armed = false;
        b.touch();
    }
}

core::FormFields DoubleChanceGame::betFields() {
    // The stakes are copied into the fields first and the request is built from those copies, so
    // the named fields show what was last sent.
    double_ASingleArray = board_.stakes(t::kAndar);
    double_BSingleArray = board_.stakes(t::kBahar);
    double_DoubleArray = board_.stakes(t::kNumbers);
    // game_play carries double_gamePlay, which onTakeAccepted reads from its reply. The draw news
    // uses the same key for double_game_count, so the two must not be mixed up.
    return {{"game_play", num(double_gamePlay)},
            {"bet_andar", common::commaList(double_ASingleArray)},
            {"bet_bahar", common::commaList(double_BSingleArray)},
            {"bet_double", common::commaList(double_DoubleArray)}};
}

void DoubleChanceGame::onTakeAccepted(const core::Json& reply) {
    // A reply without the key leaves the earlier value standing.
    if (auto v = core::numberAt(reply, "game_play")) double_gamePlay = *v;
}

// ---------------------------------------------------------------- the windows and their bars
// (A plain motion: its frames move the window alone, and the view looks at
// the window alone. A window already where it goes stays, and no frame
// touches it: the board's close shuts windows that are mostly shut.)
void DoubleChanceGame::slide(const std::string& window, double x) {
    auto* w = &ctl(window);
    auto& tweens = app.runtime.tweens();
    if (w->x == x) {
        // A window may be exactly at its goal while a slide is still carrying it elsewhere, so
        // that slide is stopped.
        tweens.stop(w, "x");
    } else {
        // Starts from where the window is now, so a press in the middle of a slide turns it round
        // without a jump. The callback keeps a pointer to the control, which has to exist for as
        // long as the slide runs.
        tweens.start({w, "x", w->x, x, t::kSlideMs, core::kDefaultEase, [w](double v) {
                          w->x = v;
                          w->touch();
                      }, nullptr, 0, true});
    }
    w->y = t::kWindowY;
}

// The bar's own pose tells whether its window is open: 1 closed, 2 open. Both branches shut the
// single window, so the two are never sent open together. The copy inside the single window runs
// this too, and always finds the pose at 1 because singleBarPress put it there.
void DoubleChanceGame::doubleBarPress() {
    auto& bar = ctl("doubleBar");
    auto& single = ctl("singleBar");
    if (bar.pose() == 1) {
        slide("double_window", t::kDoubleOpenX);
        slide("single_window", t::kSingleClosedX);
        bar.gotoAndStop(2);
        single.visible = bar.visible = true;
        single.gotoAndStop(1);
    } else {
        slide("double_window", t::kDoubleClosedX);
        slide("single_window", t::kSingleClosedX);
        bar.gotoAndStop(1);
        single.gotoAndStop(1);
    }
    // What the press changed is touched, not the whole screen (the windows
    // touch themselves as they slide).
    for (auto* b : {&bar, &single}) b->touch();
}

void DoubleChanceGame::singleBarPress() {
    auto& single = ctl("singleBar");
    auto& bar = ctl("doubleBar");
    auto& copy = ctl("single_window.doubleBar");
    if (single.pose() == 1) {
        slide("single_window", t::kSingleOpenX);
        slide("double_window", t::kDoubleClosedX);
        single.gotoAndStop(2);
        // The open window brings its own copy of the double bar, so the outer one hides. Its pose
        // goes back to 1 so that a press on the copy opens the number window at once.
        copy.visible = true;
        bar.visible = false;
        bar.gotoAndStop(1);
    } else {
        slide("single_window", t::kSingleClosedX);
        slide("double_window", t::kDoubleClosedX);
        single.gotoAndStop(1);
        bar.visible = true;
        bar.gotoAndStop(1);
        copy.visible = false;
    }
    for (auto* b : {&single, &bar, &copy}) b->touch();  // (as at the double bar's press)
}

void DoubleChanceGame::resetBars() {
    for (const char* name : {"singleBar", "doubleBar"}) {
        auto& b = ctl(name);
        b.gotoAndStop(1);
        b.visible = true;
    }
    ctl("single_window.doubleBar").visible = false;
}

void DoubleChanceGame::closeWindows() {
    slide("double_window", t::kDoubleClosedX);
    slide("single_window", t::kSingleClosedX);
    resetBars();
}

void DoubleChanceGame::placeWindows() {
    for (auto [name, x] : {std::pair{"single_window", t::kSingleClosedX}, {"double_window", t::kDoubleClosedX}}) {
        auto& w = ctl(name);
        // A slide still running would move the window away again after it has been placed.
        // closeWindows slides to the same places; this one jumps there for the screen's set-up.
        app.runtime.tweens().stop(&w, "x");
        w.x = x;
        w.y = t::kWindowY;
        w.touch();
    }
    resetBars();
}

// ---------------------------------------------------------------- the clock
void DoubleChanceGame::setClockColor(std::uint32_t color) {
    auto& txt = ctl("double_time_txt");
    txt.color = color;
    txt.touch();
    auto& line = ctl("timerLine");
    line.tint = color;
    line.hasTint = true;
    line.touch();
}

void DoubleChanceGame::showClockLine(double remaining) {
    auto& line = ctl("timerLine");
    // With 2.542 for each second, 130 seconds left would come to 330.46 and are cut to the full
    // 254.2; a negative time gives 0.
    line.width = std::clamp(incr * remaining, 0.0, t::kTimerLineWidth);
    line.touch();
}

void DoubleChanceGame::showTick(double remaining, bool shown) {
    auto& r = *root_;
    if (shown) {
        // Yellow is set first and replaced by red below 11 seconds, so a clock that was red or
        // green recovers by itself once the time is up again.
        setClockColor(t::kClockYellow);
        // The tick is heard from below 10 seconds, and not over the sound of turning wheels.
        if (remaining < t::kTickSoundBelow && !spin_.spinning()) playSound(t::kTickSound);
        auto& txt = r.at("double_time_txt");
        txt.text = common::secondsText(remaining);
        txt.touch();
        showClockLine(remaining);
        if (remaining < t::kOpenSeconds) {
            setClockColor(t::kClockRed);
            setInfo(t::kNoMoreBets);
        }
    }
    // Stands outside the test of shown, so the blink runs from 15 down to 12 seconds even when the
    // tick itself is not displayed. announceClose stops it.
    if (remaining >= t::kBlinkTo && remaining <= t::kBlinkFrom) r.at("time_blink").play();
}

void DoubleChanceGame::announceClose() {
    ctl("time_blink").gotoAndStop(1);
    setInfo(t::kNoMoreBets);
    playSound(t::kNoMoreBetsSound);
}

void DoubleChanceGame::onClockEnded() {
    auto& line = ctl("timerLine");
    // Set directly, because showClockLine would give a width of 0 when no time is left; the full
    // line in green marks the wait for the next draw.
    line.width = t::kTimerLineWidth;
    setClockColor(t::kClockGreen);
}

void DoubleChanceGame::onClockResynced() { showClockLine(clock().timeRemaining); }

// ---------------------------------------------------------------- the two wheels
void DoubleChanceGame::rotateWheels() {
    // No result is known, or the wheels turn already; a second start would throw them back to
    // their first angle.
    if (double_pos_1 < 0 || spin_.spinning()) return;
    auto& r = *root_;
    // Start and rest angles lie 1089 degrees apart, the sum of the spin's 121 steps from 15 down
    // to 3. For 47 the first wheel goes from 315 to 1404 and the second from 297 to -792. Changing
    // the step, the decrement or the stop value therefore calls for new tables.
    double_rotation_count1 = at(double_wheel_pos, double_pos_1);
    double_rotation_count2 = at(double_wheel_pos1, double_pos_2);
    r.at("wheel_arrow").visible = false;
    r.at("doubleCenter").gotoAndStop(1);
    r.at("doubleCenter.bonus").gotoAndStop(1);
    app.platform.sound.play(t::kDrumLibrarySound);
    // Marks the win popup only if double_totalwin is above 0, so the result has to be read before
    // the wheels start.
    stopShowsSoon(true);
    setInfo(t::kAmusement);
    auto* one = &r.at("double_wheel1");
    auto* two = &r.at("double_wheel2");
    // Where the stop will put them (see onSpinStop).
    one->turnEndsAt = at(double_last_posArr1, double_pos_1);
    two->turnEndsAt = at(double_last_posArr2, double_pos_2);
    // Where the spin's next frame puts each wheel (the second turns against it).
    auto tellNext = [this, one, two] {
        const auto next = spin_.next();
        one->turnNext = spin_.nextAngle();
        // The spin keeps the first wheel's angle only; the second is worked out from its own count
        // less the coming step. NaN stands for no further frame.
        two->turnNext = next.comes ? double_rotation_count2 - next.turned : std::numeric_limits<double>::quiet_NaN();
    };
    spin_.start(
        double_rotation_count1,
        [this, one, two, tellNext](double angle) {
            double_rotation_count1 = angle;
            // The same step is taken off instead of added: for 47 the first frame gives 330 on the
            // first wheel and 282 on the second.
            double_rotation_count2 -= spin_.turned;
            one->rotation = double_rotation_count1;
            two->rotation = double_rotation_count2;
            // Told after both counts have moved on, since the next angles are worked out from
            // them, and before the touches that send the view to look at the wheels.
            tellNext();
            one->touch();
            two->touch();
        },
        [this] { onSpinStop(); });
    // Where their first frame puts them, told while they stand.
    tellNext();
    one->touch();
    two->touch();
}

void DoubleChanceGame::onSpinStop() {
    auto& r = *root_;
    const int tens = static_cast<int>(double_pos_1), units = static_cast<int>(double_pos_2);
    // Counted up here without waiting for the server; showRestart writes the number again from the
    // same field.
    double_game_count += 1;
    r.at("double_unique_id_txt").text = t::kGameIdPrefix + num(double_game_count);
    app.stopAllSound();
    playSound(t::kWheelStopSound);
    // Puts the wheels on the exact table angles, clearing the small rounding error that 121
    // subtractions of 0.1 leave behind.
    turnWheelsTo(tens, units);
    // An arrow still waiting from an earlier spin must not appear in this one.
    app.runtime.scheduler().cancel(arrowTask_);
    arrowTask_ = app.runtime.delay(t::kArrowDelayMs, [this] {
        auto& arrow = ctl("wheel_arrow");
        arrow.showsSoon = false;
        arrow.visible = true;
        arrow.touch();
    });
    // The arrow's digits are written now, while it is still hidden, so they are right when it
    // appears half a second later.
    r.at("wheel_arrow.wheel_1_txt").text = digit(tens);
    r.at("wheel_arrow.wheel_2_txt").text = digit(units);
    auto& centre = r.at("doubleCenter");
    // Plays from the second pose and halts at the last, so the opening runs once and stays open.
    centre.gotoAndPlay(2);
    centre.stopAtPose(centre.poseCount());
    r.at("doubleCenter.box.txt").text = digit(tens) + digit(units);
    // The bonus number is used as the pose number, which is why the result reply accepts 1 to 10
    // only.
    r.at("doubleCenter.bonus").gotoAndStop(static_cast<int>(double_bonus));
    // The stakes of this draw were bought with its tickets.
    resetBoard();
    r.at("doublewin_popup").showsSoon = false;
    // The amounts are written only for a win; otherwise the popup stays hidden and the totals keep
    // what they showed.
    if (double_totalwin > 0) {
        r.at("doublewin_popup").visible = true;
        r.at("doublewin_popup.win_txt").text = num(double_totalwin);
        r.at("double_total_win_txt").text = num(double_totalwin);
        showBarWins(double_singleWon, double_doubleWon);
    }
    // Must follow resetBoard, which makes the cells plain and would put these lights out again.
    lightWinners(tens, units);
    if (double_bonus > 1) {
        for (int k = 1; k <= t::kCoinShowers; ++k) {
            auto& c = r.at("double_wincoin" + digit(k));
            c.visible = true;
            c.gotoAndPlay(1);
        }
    }
    // Comes last, so that whatever the frame does next finds the outcome fully shown.
    drawAnimationEnded();
}

void DoubleChanceGame::stopShowsSoon(bool soon) {
    static const common::StopShows shows{"wheel_arrow", "doublewin_popup"};
    // The arrow is marked for every spin and the popup only for a win. mark does nothing with a
    // null root_, so this may be called without a screen.
    shows.mark(root_, soon, double_totalwin > 0);
}

// The andar cell of the units digit, the bahar cell of the tens digit and
// the number.
void DoubleChanceGame::lightWinners(int tens, int units) {
    // The digits cross over: for 47 the lit positions are andar 7 at 7, bahar 4 at 14 and number
    // 47 at 67.
    showCell(andar(units), t::kWonPose, false);
    showCell(bahar(tens), t::kWonPose, false);
    showCell(number(tens * 10 + units), t::kWonPose, false);
}

// ---------------------------------------------------------------- restart
void DoubleChanceGame::showRestart() {
    showBalance();
    ctl("double_nextDraw_time1").text = app.next_draw_time;
    ctl("double_unique_id_txt").text = t::kGameIdPrefix + num(double_game_count);
    showHistory();
    // Worked out again because the next draw may have a different length, and before
    // showClockLine, which uses it.
    incr = t::kTimerLineWidth / (app.game_time > 0 ? app.game_time : 1);
    showClockLine(clock().timeRemaining);
}

// ---------------------------------------------------------------- printouts
common::Printout DoubleChanceGame::purchasePrintout(const core::Json& reply) {
    // The draw number on the ticket is the game's own count at the time of the call and is not
    // read from the reply.
    return dcPurchaseTicketOf(reply, app.agent_id, double_game_count);
}
common::Printout DoubleChanceGame::reprintPrintout(const core::Json& reply) {
    return dcReprintTicketOf(reply, app.agent_id, double_game_count);
}
common::Printout DoubleChanceGame::cancelPrintout(const core::Json& reply) {
    return dcCancelTicketOf(reply, app.agent_id);
}
common::Printout DoubleChanceGame::claimPrintout(const core::Json& reply) { return dcClaimTicketOf(reply, app.agent_id); }
common::Printout DoubleChanceGame::reportPrintout() {
    // Takes no reply: the report is made from the dates and totals the application holds at that
    // moment.
    return dcSalesReport(app.agent_id, app.rprt_fromDate, app.rprt_toDate, app.rprt_salePoint, app.rprt_winPoint,
                         app.rprt_comnPoint, app.rprt_ntpPoint);
}
std::vector<std::pair<std::string, std::string>> DoubleChanceGame::detailRows(const core::Json& reply) {
    return dcDetailRows(reply);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<DoubleChanceGame>(app); }

}  // namespace games::double_chance
