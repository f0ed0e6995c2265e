/*
 * Runs a draw of a ten-digit wheel game with a bonus multiplier on top of the shared ticket frame.
 * The constructor ties reply keys to fields, and the frame then calls the overrides for entry,
 * clock ticks, board open and close, and the spin. Stake changes go through the board, which calls
 * back into drawPosition for each affected position, while showTotals refreshes the sums. A result
 * digit waits in fortune_pos_1, where -1 means none; rotateWheel copies it to
 * fortune_finalposition and onSpinStop displays it, clears the board and reports the end of the
 * animation.
 */
#include "games/single_chance/single_chance_game.h"

#include <algorithm>

#include "core/dates.h"
#include "core/reply.h"
#include "games/common/screen_layout.h"
#include "games/single_chance/sc_info.h"
#include "games/single_chance/sc_print.h"
#include "games/single_chance/sc_rules.h"
#include "games/single_chance/sc_table.h"
#include "games/single_chance/single_chance.h"

namespace games::single_chance {

namespace t = table;

namespace {
std::string num(double v) { return core::shortestDecimal(v); }
}  // namespace

// The reply readers, the field list and several callbacks are given member addresses or this, so
// the object has to stay where it was built.
SingleChanceGame::SingleChanceGame(shell::TerminalApp& a)
    : TicketGame(a, scIdentity(), scClockRules(), scTicketRules()),
      spin_(a.runtime.frames(), common::WheelSpinConfig{"qrz_rotateWheelEvent_fn", 15, 0.1, 3}),
      popups_(a.runtime, common::WinPopupConfig{t::kPopupOpenPose, t::kPopupHoldPose, t::kPopupClosePose,
                                                t::kPopupHidePose, t::kPopupRemovalMs}),
      strip_(t::kHistoryCells, [this](int cell, const common::HistoryStrip::Entry* e) { renderHistoryCell(cell, e); }) {
    // ---- the board: ten digits, one cap
    board_.define(std::vector<common::Position>(t::kPositions, common::Position{.cap = t::kCap}));
    // The names "odd" and "even" are the keys that bindBoard later passes to placeLine, so both
    // places must change together.
    board_.defineLine("odd", {1, 3, 5, 7, 9});
    board_.defineLine("even", {0, 2, 4, 6, 8});
    // The board holds the stakes and the controls only mirror them. drawPosition indexes
    // positions_ without a check, so that list must be filled before any stake changes.
    board_.changed = [this](int i, common::BoardChange c) { drawPosition(i, c); };

    // ---- the replies: the start reply's and the result's own keys, and
    // what both carry (the draw number, the next draw, the histories)
    startReply_.whole("win_position", 0, 9, &fortune_win_position);
    // These ranges protect later code: a digit of 0 to 9 is used as an index into the wheel
    // tables, and a bonus of at least 1 is a divisor in onSpinStop. A reply with digit 10, or with
    // bonus 0 or 11, is unreadable and the game is left.
    resultReply_.whole("winNumber", 0, 9, &fortune_pos_1)
        .whole("double_bonus", 1, t::kBonusPopups, &single_bonus)
        .number("winAmount", &single_totalwin);
    // Applied to the digit history alone; a list such as 3, 11 makes the whole launch reply
    // unreadable.
    const auto digits = core::wholesWithin(0, 9);
    readDrawNews({.drawNumber = {"game_play", &app.game_count},
                  .nextDraw = {"next_draw", common::NextDrawForm::Whole, &app.next_draw_time},
                  .lists = {{"fortune_history", "history", &fortune_history, digits},
                            {"bonus_history", "bonus_history", &fortune_bonus_history},
                            {"time_history", "time_history", &fortune_time_history}}});

    // ---- the fields by name, with their start-up values
    const core::Json empty = core::Json::array();
    // Entries made with add carry a start-up value, those made with keep carry none, and those
    // made with show are computed by their function from the live board, popups or spin.
    fields_.add("fortune_history", &fortune_history, empty)
        .add("fortune_bonus_history", &fortune_bonus_history, empty)
        .add("fortune_time_history", &fortune_time_history, empty)
        .add("single_bonus", &single_bonus, 0)
        .add("fortune_wheelArray", &fortune_wheelArray, {t::kWheelStart.begin(), t::kWheelStart.end()})
        .add("fortune_lastpositionArray", &fortune_lastpositionArray, {t::kWheelRest.begin(), t::kWheelRest.end()})
        .add("qrz_coinValue", &board_.chip, 1)
        .keep("fortune_win_position", &fortune_win_position)
        .keep("fortune_pos_1", &fortune_pos_1)
        .keep("fortune_finalposition", &fortune_finalposition)
        .keep("single_totalwin", &single_totalwin)
        .keep("qrz_rotWheelValue", &spin_.angle)
        .keep("qrz_rotSpeedDecrement", &spin_.step)
        .show("fortune_totalBet", [this] { return core::Json(board_.total()); })
        .show("fortune_previous_total", [this] { return core::Json(board_.previousTotal()); })
        .show("qrz_Interval", [this] { return core::Json(popups_.removalPending()); })
        .show("qrz_spinFrames", [this] { return core::Json(spin_.frames); });
}

// ---------------------------------------------------------------- texts
void SingleChanceGame::showBalance() { common::setText(ctl("fortuneBalance_txt"), core::twoDecimals(app.game_balance)); }

// The balance is redrawn along with the total because open stakes are already taken off it: with 7
// staked out of 1000 it reads 993.00.
void SingleChanceGame::showTotals() {
    common::setText(ctl("fortune_total_bet_txt"), num(board_.total()));
    showBalance();
}

// ---------------------------------------------------------------- screen set-up
void SingleChanceGame::prepareScreen() {
    auto& r = *root_;
    r.at("player_txt").text = app.user_name;
    r.at("unique_id_txt").text = t::kGameIdPrefix + num(app.game_count);
    r.at("mid_singlewheel").gotoAndStop(1);
    r.at("mid_singlewheel.bonus").gotoAndStop(1);
    // No result is pending. Without this a digit left from an earlier visit would pass the guard
    // in rotateWheel.
    fortune_pos_1 = -1;
    r.at("qrz_wheel_glow").gotoAndStop(1);
    r.at("qrz_wheel_glow").visible = false;
    r.at("singlewin_popup").visible = false;
    single_totalwin = 0;
    r.at("fortune_total_win_txt").text = "0";
    for (int k = 1; k <= 4; ++k) r.at("single_wincoin" + std::to_string(k)).visible = false;
    // Each button carries its own count; the press handler in bindBoard reads it back from here.
    for (int n : t::kRandomCounts) r.at("qrz_rand" + std::to_string(n)).values["randomValue"] = n;
    popups_.hideAll();
    // The chips take clicks with the board, which the entry opens or closes.
    coins_.unselect();
    // select returns the value of the chip it marked, and storing it keeps the highlighted chip
    // and the amount placed in step.
    board_.chip = coins_.select(t::kEntryChip);
}

void SingleChanceGame::showEntry() {
    auto& r = *root_;
    r.at("wheel_ornament").stop();
    r.at("qrz_wheel_glow").visible = false;
    r.at("qrz_wheel_glow").gotoAndStop(1);
    showHistory();
    // The wheel stands on the last result before any spin: digit 6 gives -177 degrees. A value
    // outside the table leaves the rotation alone.
    const int d = static_cast<int>(fortune_win_position);
    if (d >= 0 && d < static_cast<int>(fortune_lastpositionArray.size()))
        r.at("fortune_wheel").rotation = fortune_lastpositionArray[static_cast<std::size_t>(d)];
    r.at("nextDraw_time").text = app.next_draw_time;
}

void SingleChanceGame::afterEntry() {
    ctl("time_blink").gotoAndStop(1);
    // Draws the bar from the time left at entry, so it is right before the first tick arrives.
    showProgress(clock().timeRemaining);
}

void SingleChanceGame::showHistory() {
    // The order matters: renderHistoryCell reads entry 0 as the digit, 1 as the bonus and 2 as the
    // draw time.
    strip_.draw({&fortune_history, &fortune_bonus_history, &fortune_time_history});
}

// A cell shows the digit as its pose (digit + 1) and as text: big, or small
// beside its bonus ("3x") when the bonus is above 1; the draw time below.
void SingleChanceGame::renderHistoryCell(int i, const common::HistoryStrip::Entry* e) {
    // Looked up with find, so a missing cell or time control gives null; the digit pose and the
    // time text are guarded for that.
    auto* cell = root_->find("hst_" + std::to_string(i));
    auto* time = root_->find("hst_t_" + std::to_string(i));
    std::string big, small, bonus, when;
    if (e) {
        const double digit = core::toNumber(*(*e)[0]).value_or(0);
        // The bound keeps the pose within 1 to 10 whatever the number is.
        if (cell) cell->gotoAndStop(core::boundedInt(digit, 0, 9) + 1);
        // A missing or unreadable bonus counts as 0, which puts the digit in the big text with no
        // multiplier.
        const double b = (*e)[1] ? core::toNumber(*(*e)[1]).value_or(0) : 0;
        (b > 1 ? small : big) = num(digit);
        if (b > 1) bonus = num(b) + "x";
        if ((*e)[2]) when = core::toText(*(*e)[2]).value_or("");
    }
    // Written even without an entry, so that a cell with nothing to show loses its earlier text.
    common::setChildText(cell, "Big_Num", big);
    common::setChildText(cell, "Small_Num", small);
    common::setChildText(cell, "bns", bonus);
    if (time) common::setText(*time, when);
}

// ---------------------------------------------------------------- exit
void SingleChanceGame::teardown() {
    // Halts the coin animations that onSpinStop may have started.
    for (int k = 1; k <= 4; ++k) ctl("single_wincoin" + std::to_string(k)).gotoAndStop(1);
}

// ---------------------------------------------------------------- board
void SingleChanceGame::drawPosition(int i, common::BoardChange change) {
    auto& p = *positions_[static_cast<std::size_t>(i)];
    const double stake = board_.stake(i);
    // Stake and remembered stake are refreshed for every kind of change, before the cases decide
    // what is redrawn.
    p.values["value"] = stake;
    p.values["rebet"] = board_.remembered(i);
    auto* text = p.child("bet_txt");
    switch (change) {
        case common::BoardChange::Multiplied:
            // A double-up leaves the stack as it was until the next change.
            p.gotoAndStop(t::kDoublePose);
            if (text) text->text = num(stake);
            break;
        case common::BoardChange::Emptied: {
            // An empty position at rest (most of them, when the board is
            // emptied) looks as it did: nothing of it is drawn again.
            p.values["position"] = i;
            // Must be read before the pose is reset on the next line, or it would always be false.
            bool shown = p.pose() != t::kRestPose;
            p.gotoAndStop(t::kRestPose);
            // setText stands left of the || so that it runs even when shown is already true; the
            // same goes for clearChipStack below.
            if (text) shown = common::setText(*text, "") || shown;
            if (common::clearChipStack(p) || shown) p.touch();
            // Skips the touch at the end of the method, which would redraw positions that did not
            // change.
            return;
        }
        case common::BoardChange::Removed:
        case common::BoardChange::Placed:
        case common::BoardChange::Restored:
            if (text) text->text = stake > 0 ? num(stake) : "";
            common::drawChipStack(p, stake, scChipStack());
            // Placed and Restored keep the current pose, so a glow under the pointer survives
            // them.
            if (change == common::BoardChange::Removed) p.gotoAndStop(t::kRestPose);
            break;
    }
    p.touch();
}

void SingleChanceGame::placeChip(int i, bool sound) {
    // A chip the board refuses has no effect at all: no sound, and the message and last win stay.
    if (!board_.place(i)) return;
    if (sound) playSound(t::kChipSound);
    showTotals();
    setInfo("");
    ctl("fortune_total_win_txt").text = "0";
}

void SingleChanceGame::bindBoard() {
    using stage::Event;
    auto& r = *root_;
    for (int i = 0; i < board_.size(); ++i) {
        auto* p = positions_[static_cast<std::size_t>(i)];
        // The index is captured by value because the handler outlives the loop.
        boardBindings_.add(*p, Event::Click, "qrz_addCoin_fn", [this, i] { placeChip(i, true); });
        boardBindings_.add(*p, Event::Over, "qrz_mouseOver_glowCoin_fn", [this, p, i] {
            p->gotoAndStop(t::kGlowPose);
            p->handCursor = true;
            // Once attached, the pointer-out stays for the visit.
            p->on(Event::Out, "qrz_hideMouseOutGlow_fn", [this, p, i] {
                // A position with a stake keeps its glow pose after the pointer leaves; an empty
                // one goes back to rest.
                if (!(board_.stake(i) > 0)) p->gotoAndStop(t::kRestPose);
                p->handCursor = false;
            });
        });
        boardBindings_.add(*p, Event::Secondary, "qrz_rightClick_remBet_fn", [this, i] {
            if (board_.removeAll(i)) showTotals();
        });
    }
    // A chip without a coinValue counts as 1.
    for (auto* c : coins_.chips())
        boardBindings_.add(*c, Event::Click, "qrz_coinSelect_fn",
                           [this, c] { board_.chip = coins_.select(c->number("coinValue", 1)); });
    boardBindings_.add(r.at("fortune_double_bet"), Event::Press, "qrz_doubleUp_fn", [this] {
        // Only while the balance covers the whole total once more; stakes of
        // 1 up to half the cap double.
        if (board_.multiply({.factor = 2, .leastStake = 1, .wholeTotalCovered = true})) showTotals();
    });
    boardBindings_.add(r.at("clear_btn"), Event::Press, "qrz_clearAll_fn", [this] {
        if (board_.clear()) showTotals();
    });
    boardBindings_.add(r.at("fortune_previous_btn"), Event::Click, "qrz_prevBet_fn", [this] {
        // The time is checked again at the click, besides the binding being removed at the close.
        if (clock().timeRemaining >= t::kOpenSeconds && board_.restore()) showTotals();
    });
    // The name builds the button path and the handler key as well as the line. Capturing the
    // pointer is fine because it refers to a string literal, which lives as long as the program.
    for (const char* line : {"odd", "even"}) {
        const std::string key = std::string("qrz_") + line + "_betting_fn";
        boardBindings_.add(r.at(std::string(line) + "_btn"), Event::Press, key, [this, line] {
            board_.placeLine(line);
            showTotals();
            setInfo("");
            ctl("fortune_total_win_txt").text = "0";
        });
    }
    for (int n : t::kRandomCounts) {
        auto& b = r.at("qrz_rand" + std::to_string(n));
        boardBindings_.add(b, Event::Press, "qrz_randomPick_fn", [this, &b] {
            // The stakes go back, then one chip on each of N drawn digits.
            const int count = core::boundedInt(b.number("randomValue", 0), 0, board_.size());
            board_.clear();
            std::vector<int> all(static_cast<std::size_t>(board_.size()));
            for (int i = 0; i < board_.size(); ++i) all[static_cast<std::size_t>(i)] = i;
            for (int i : common::Board::draw(count, all, app.runtime.random())) placeChip(i, true);
            // Needed even though placeChip updates the totals: with a count of 0, or when the
            // chips are refused, the cleared board would otherwise still show its old sum.
            showTotals();
        });
    }
    boardBindings_.add(r.at("buy_btn"), Event::Press, "qrz_buyTicket_fn", [this] { buyTicket(); });
}

void SingleChanceGame::onBoardOpen() { setInfo(t::kPlaceBets); }

void SingleChanceGame::onBoardClose() {
    // The board can also close when the screen is not up, and then there is no win display to take
    // down.
    if (!showing()) return;
    auto& r = *root_;
    // The win display comes down.
    r.at("singlewin_popup").visible = false;
    popups_.remove();
    r.at("fortune_total_win_txt").text = "0";
    single_totalwin = 0;
}

// One number per digit, in digit order: 5 on 3 and 2 on 8 give [0,0,0,5,0,0,0,0,2,0].
core::FormFields SingleChanceGame::betFields() { return {{"bet_values", common::jsonArrayText(board_.stakes())}}; }

// ---------------------------------------------------------------- draw cycle
void SingleChanceGame::showTick(double remaining, bool shown) {
    auto& r = *root_;
    auto& clockTxt = r.at("fortune_time_txt");
    // When shown is false the time text and bar stay as they are, but the colour, sound and
    // message below still follow the clock.
    if (shown) {
        clockTxt.text = common::minutesSpacedSecondsText(remaining);
        showProgress(remaining);
    }
    // Runs on every late tick, so a message such as an accepted bet is replaced by "No More Bets."
    // one tick later.
    if (remaining < t::kOpenSeconds) {
        clockTxt.color = t::kClockLateColor;
        playSound(t::kTickSound);
        setInfo(t::kNoMoreBets);
    } else {
        clockTxt.color = t::kClockColor;
    }
    clockTxt.touch();
    // kBlinkFrom is the larger number, since the time counts down; announceClose stops the
    // blinking.
    if (remaining >= t::kBlinkTo && remaining <= t::kBlinkFrom) r.at("time_blink").play();
}

void SingleChanceGame::showProgress(double remaining) {
    auto& r = *root_;
    // A length of 1 stands in for a missing or zero game time, so the division below is defined.
    const double length = app.game_time > 0 ? app.game_time : 1;
    // A time above the draw length or below zero pins the bar to its full or empty end.
    const double left = std::clamp(remaining, 0.0, length);
    // The mask moves right as time passes. With 89 of 90 seconds left it stands at 1022 + 200 /
    // 90, about 1024.2, and the bar below is about 197.8 wide.
    const double x = t::kMaskX + (t::kMaskTravel / length) * (length - left);
    auto& mask = r.at("qrz_timer_masktop");
    mask.x = x;
    // The bar shows what the mask still covers.
    auto& bar = r.at("qrz_timer_mask");
    bar.x = x;
    bar.width = std::max(0.0, t::kMaskX + t::kMaskTravel - x);
    bar.visible = bar.width > 0;
    mask.touch();
    bar.touch();
}

void SingleChanceGame::announceClose() {
    auto& r = *root_;
    r.at("time_blink").gotoAndStop(1);
    r.at("wheel_ornament").gotoAndStop(1);
    r.at("qrz_wheel_glow").visible = false;
    r.at("qrz_wheel_glow").gotoAndStop(1);
    setInfo(t::kNoMoreBets);
    playSound(t::kNoMoreBetsSound);
}

// ---------------------------------------------------------------- wheel
void SingleChanceGame::rotateWheel() {
    // Does nothing without a pending result, and a second call during a spin cannot restart it.
    if (fortune_pos_1 < 0 || spin_.spinning()) return;
    auto& r = *root_;
    const int d = static_cast<int>(fortune_pos_1);
    // Kept apart from the pending digit so that onSpinStop knows where to land.
    fortune_finalposition = d;
    r.at("wheel_ornament").gotoAndStop(1);
    r.at("qrz_wheel_glow").visible = false;
    r.at("qrz_wheel_glow").gotoAndStop(1);
    app.platform.sound.play(t::kDrumLibrarySound);
    setInfo("");
    r.at("nextDraw_time").text.clear();
    r.at("mid_singlewheel").gotoAndStop(1);
    r.at("mid_singlewheel.bonus").gotoAndStop(1);
    auto* wheel = &r.at("fortune_wheel");
    // Where the stop will put it (see onSpinStop).
    if (d < static_cast<int>(fortune_lastpositionArray.size()))
        wheel->turnEndsAt = fortune_lastpositionArray[static_cast<std::size_t>(d)];
    // The spin is driven by the digit's entry in fortune_wheelArray, while the resting angle comes
    // from fortune_lastpositionArray; the two tables must agree on the digit order.
    spin_.start(
        fortune_wheelArray[static_cast<std::size_t>(d)],
        [this, wheel](double angle) {
            wheel->rotation = angle;
            wheel->turnNext = spin_.nextAngle();
            wheel->touch();
        },
        [this] { onSpinStop(); });
    // Where its first frame puts it, told while it stands.
    wheel->turnNext = spin_.nextAngle();
    wheel->touch();
}

void SingleChanceGame::onSpinStop() {
    auto& r = *root_;
    const int d = static_cast<int>(fortune_finalposition);
    app.stopAllSound();
    auto& mid = r.at("mid_singlewheel");
    // Plays once from the second pose and halts on the last one, where the winning digit is then
    // filled in.
    mid.gotoAndPlay(2);
    mid.stopAtPose(mid.poseCount());
    r.at("mid_singlewheel.win_no_mc.txt").text = std::to_string(d);
    // The bonus is used directly as the pose number: 3 shows pose 3.
    r.at("mid_singlewheel.bonus").gotoAndStop(static_cast<int>(single_bonus));
    r.at("unique_id_txt").text = t::kGameIdPrefix + num(app.game_count);
    // Replaces the angle reached by the frames with the exact resting angle; for digit 4 that is
    // -105.
    r.at("fortune_wheel").rotation = fortune_lastpositionArray[static_cast<std::size_t>(d)];
    r.at("wheel_ornament").play();
    r.at("qrz_wheel_glow").visible = true;
    r.at("qrz_wheel_glow").play();
    playSound(t::kWheelStopSound);
    // Stakes never bought are dropped: the result's balance never had them off.
    resetBoard();
    const int bonus = static_cast<int>(single_bonus);
    if (single_totalwin > 0) {
        r.at("singlewin_popup").visible = true;
        if (auto* p = popups_.popup(bonus)) {
            // The popup splits the win into base and whole: 90 at bonus 3 shows 30 and 90. The
            // bonus cannot be 0 here because the result reply accepts only 1 and up.
            p->at("qrzpro_timer_youwon.youwon_txt").text = num(single_totalwin / bonus);
            p->at("qrzpro_timer_youwon.totwon_txt").text = num(single_totalwin);
            popups_.show(bonus);
        }
        r.at("singlewin_popup.win_txt").text = num(single_totalwin);
        r.at("fortune_total_win_txt").text = num(single_totalwin);
    }
    // The result is used up, so another spin needs a new reply.
    fortune_pos_1 = -1;
    // Outside the win check on purpose of the bonus alone: the coins play for any bonus above 1,
    // even when nothing was won.
    if (single_bonus > 1) {
        for (int k = 1; k <= 4; ++k) {
            auto& c = r.at("single_wincoin" + std::to_string(k));
            c.visible = true;
            c.gotoAndPlay(1);
        }
    }
    // Comes last because it hands control back to the frame, which sends the restart request at
    // once; the result has to be fully shown by then.
    drawAnimationEnded();
}

// ---------------------------------------------------------------- restart
void SingleChanceGame::showRestart() {
    // Fills in the next draw time that rotateWheel blanked. The win display is left standing and
    // comes down at the next board close.
    showBalance();
    ctl("nextDraw_time").text = app.next_draw_time;
    showHistory();
}

// ---------------------------------------------------------------- printouts
common::Printout SingleChanceGame::purchasePrintout(const core::Json& reply) {
    // The ticket takes its draw number from the app at the moment of printing, not from the reply.
    return scPurchaseTicketOf(reply, app.agent_id, app.game_count);
}
common::Printout SingleChanceGame::cancelPrintout(const core::Json& reply) {
    return scCancelTicketOf(reply, app.agent_id);
}
common::Printout SingleChanceGame::claimPrintout(const core::Json& reply) { return scClaimTicketOf(reply, app.agent_id); }
// Takes no reply; the period and the figures are read from the app, so they must be set before the
// call.
common::Printout SingleChanceGame::reportPrintout() {
    return scSalesReport(app.agent_id, app.rprt_fromDate, app.rprt_toDate, app.rprt_salePoint, app.rprt_winPoint,
                         app.rprt_comnPoint, app.rprt_ntpPoint);
}
std::vector<std::pair<std::string, std::string>> SingleChanceGame::detailRows(const core::Json& reply) {
    return scDetailRows(reply);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<SingleChanceGame>(app); }

}  // namespace games::single_chance
