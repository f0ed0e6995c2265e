/*
 * Runs Pakko Joker's screen on the ticket frame, whose hooks these methods fill. Server replies
 * are read into the joker_ fields, and the screen, history strip, wheel and printouts draw from
 * those fields. When a draw's clock has ended and its result is in, startSpin turns the wheel
 * towards joker_pos_1; onSpinStop then shows the result and hands control back to the frame with
 * drawAnimationEnded. The result fields must therefore be set before the spin starts.
 */
#include "games/pakko_joker/pakko_joker.h"

#include "core/dates.h"
#include "core/reply.h"
#include "games/common/clock_face.h"
#include "games/pakko_joker/pj_rules.h"
#include "games/pakko_joker/pj_table.h"

namespace games::pakko_joker {

namespace t = table;

namespace {
// Drops needless decimals, so a win of 40 reads "40"; the balance uses twoDecimals instead and
// reads "988.00".
std::string num(double v) { return core::shortestDecimal(v); }
}  // namespace

// The wheel's step starts at 15 degrees and falls by 0.1 a frame to 3, which makes 121 frames and
// 121 x 9 = 1089 degrees in all. The start angles in kWheelStart count on that sum, so changing
// any of these numbers moves where each spin ends.
PakkoJokerGame::PakkoJokerGame(shell::TerminalApp& a)
    : TicketGame(a, pjIdentity(), pjClockRules(), pjTicketRules()),
      cards_(board_, pjBoardRules()),
      spin_(a.runtime.frames(), common::WheelSpinConfig{"joker_rotate_wheel_fn", 15, 0.1, 3}),
      strip_(t::kHistoryCells, [this](int cell, const common::HistoryStrip::Entry* e) { renderHistoryCell(cell, e); }) {
    cards_.define();

    // ---- the replies: every card code one of the twelve, ten draws in
    // each history (anything else makes the reply unreadable)
    const auto& cards = pjCards();
    // The start reply's card is kept as its code, the result's as its board index: the jack of
    // clubs is 41 in joker_win_position but 9 in joker_pos_1. Code that reads the first must go
    // through indexOf.
    startReply_.step(cards.codeAt("win_position", [this](double code) { joker_win_position = code; }));
    resultReply_.step(cards.indexAt("winNumber", [this](double index) { joker_pos_1 = index; }))
        .whole("double_bonus", 1, t::kMaxBonus, &joker_bonus)
        .number("winAmount", &joker_totalwin);
    const auto ten = static_cast<std::size_t>(t::kHistoryCells);
    // The card and bonus lists carry checks, ten known cards and whole numbers from 1 to 10; the
    // time list has none, so renderHistoryCell copes with a time it cannot turn into text.
    readDrawNews({.drawNumber = {"game_play", &joker_game_count},
                  .nextDraw = {"next_draw", common::NextDrawForm::HoursMinutes, &app.next_draw_time2},
                  .lists = {{"history", "", &joker_history, cards.listCheck(ten)},
                            {"bonus_history", "", &joker_bonus_history, core::wholesWithin(1, t::kMaxBonus)},
                            {"time_history", "", &joker_time_history}}});

    // ---- the fields by name, with their start-up values
    const core::Json empty = core::Json::array();
    fields_.alsoSets(&app.game_time, 90)
        .alsoSets(&app.next_draw_time2, "")
        .add("joker_win_position", &joker_win_position, 0)
        .add("joker_history", &joker_history, empty)
        .add("joker_bonus_history", &joker_bonus_history, empty)
        .add("joker_time_history", &joker_time_history, empty)
        .add("joker_game_count", &joker_game_count, 0)
        .add("joker_pos_1", &joker_pos_1, 0)
        .add("joker_bonus", &joker_bonus, 0)
        .add("joker_wheelArray", &joker_wheelArray, {t::kWheelStart.begin(), t::kWheelStart.end()})
        .add("joker_lastPosArray", &joker_lastPosArray, {t::kWheelRest.begin(), t::kWheelRest.end()})
        .add("jokerCoin_value", &board_.chip, t::kEntryChip)
        .keep("joker_totalwin", &joker_totalwin)
        .keep("joker_wheel_rotationValue", &spin_.angle)
        .keep("jokerNum", &spin_.step)
        .show("jokerTotal_bet", [this] { return core::Json(board_.total()); })
        .show("joker_previous_total", [this] { return core::Json(board_.previousTotal()); })
        .show("joker_spinFrames", [this] { return core::Json(spin_.frames); });
}

// ---------------------------------------------------------------- texts
void PakkoJokerGame::showBalance() {
    auto& c = ctl("joker_balance_txt");
    c.text = core::twoDecimals(app.game_balance);
    c.touch();
}

// Placed stakes come off the balance at once, so the two texts are refreshed together.
void PakkoJokerGame::showTotals() {
    auto& c = ctl("joker_total_bet_txt");
    c.text = num(board_.total());
    c.touch();
    showBalance();
}

// ---------------------------------------------------------------- screen set-up and entry
void PakkoJokerGame::prepareScreen() {
    auto& r = *root_;
    r.at("joker_player_txt").text = app.user_name;
    r.at("joker_unique_id_txt").text = t::kGameIdPrefix + num(joker_game_count);
    for (int k = 1; k <= 4; ++k) r.at("joker_wincoin" + std::to_string(k)).visible = false;
    for (const char* hidden : {"jokerwin_popup", "joker_wheel_pointer", "joker_inner_result"})
        r.at(hidden).visible = false;
    r.at("joker_total_win_txt").text.clear();
    resetClockFace();
    // The entry reset: the balance, the cards, the strip's cells, chip 2.
    showTotals();
    cards_.reset();
    r.at("BHst").gotoAndStop(1);
    // Starts at 1 because cell 0 is the large BHst, leaving SHst1 to SHst9.
    for (int k = 1; k < t::kHistoryCells; ++k) r.at("SHst" + std::to_string(k)).gotoAndStop(1);
    spin_.angle = 0;
    spin_.step = 0;
}

void PakkoJokerGame::showEntry() {
    showHistory();
    // An unknown code becomes index -1, for which restAngle gives 0.
    ctl("jokerWheel").rotation = restAngle(pjCards().indexOf(joker_win_position).value_or(-1));
    ctl("jokerDrawTime").text = app.next_draw_time2;
    // With 11 seconds or more left the board is open and the invitation shows; an entry at 10
    // leaves the text alone.
    if (clock().timeRemaining >= clock().config().openSeconds) setInfo(t::kPlaceBets);
}

double PakkoJokerGame::restAngle(double index) const {
    const int i = static_cast<int>(index);
    if (i < 0 || i >= static_cast<int>(joker_lastPosArray.size())) return 0;
    return joker_lastPosArray[static_cast<std::size_t>(i)];
}

void PakkoJokerGame::showHistory() { strip_.draw({&joker_history, &joker_bonus_history, &joker_time_history}); }

// Cell 0 is the large one; a cell shows the card (board index + 1), its
// bonus part the bonus, and the draw's time as sent.
void PakkoJokerGame::renderHistoryCell(int i, const common::HistoryStrip::Entry* e) {
    // Without an entry or a known card the cell keeps what it shows.
    if (!e || !(*e)[0]) return;
    const auto index = pjCards().indexOf(*(*e)[0]);
    if (!index) return;
    auto& cell = ctl(i == 0 ? "BHst" : "SHst" + std::to_string(i));
    // Frames count from 1, so the jack of diamonds, index 6, is frame 7.
    cell.gotoAndStop(*index + 1);
    if (auto* bonus = cell.child("bonus"); bonus && (*e)[1])
        bonus->gotoAndStop(core::boundedInt(core::toNumber(*(*e)[1]).value_or(1), 1, t::kMaxBonus));
    auto& time = ctl(i == 0 ? "BHst_t" : "hst_t_" + std::to_string(i));
    time.text = (*e)[2] ? core::toText(*(*e)[2]).value_or("") : "";
    cell.touch();
    time.touch();
}

// ---------------------------------------------------------------- exit
void PakkoJokerGame::teardown() {
    // Ends the coin animation that onSpinStop may have started, so it does not play on after the
    // game is left.
    for (int k = 1; k <= 4; ++k) ctl("joker_wincoin" + std::to_string(k)).gotoAndStop(1);
}

// ---------------------------------------------------------------- board
void PakkoJokerGame::onBoardOpen() { cards_.setCaps(); }

void PakkoJokerGame::onBoardClose() {
    auto& r = *root_;
    r.at("jokerwin_popup").visible = false;
    // The last draw's win is cleared before the next result is fetched, since a leftover amount
    // would bring up the win popup again.
    joker_totalwin = 0;
    r.at("joker_total_win_txt").text = "0";
}

core::FormFields PakkoJokerGame::betFields() {
    // Seven line slots, which hold no stake, then the twelve cards.
    std::vector<double> slots(t::kLineSlots, 0);
    // Card stakes start at slot 7: 10 on the jack of hearts and 2 on the king of clubs put 10 in
    // slot 7 and 2 in slot 18, the last.
    for (double s : board_.stakes()) slots.push_back(s);
    return {{"bet_values", common::jsonArrayText(slots)}};
}

// ---------------------------------------------------------------- draw cycle
void PakkoJokerGame::showTick(double remaining, bool shown) {
    if (shown) {
        auto& txt = ctl("jokerTimer_txt");
        txt.text = common::secondsText(remaining);
        txt.touch();
        auto& needle = ctl("jokerTimer_needle");
        needle.visible = true;
        common::drawClockFace(needle, app.game_time, remaining);
    }
    // Strictly below 10, so a ticket accepted at the close keeps its message until the tick at 9
    // replaces it.
    if (remaining < t::kCloseSecond) {
        playSound(t::kTickSound);
        setInfo(t::kNoMoreBets);
    }
}

void PakkoJokerGame::announceClose() { playSound(t::kNoMoreBetsSound); }

void PakkoJokerGame::onClockEnded() { resetClockFace(); }

void PakkoJokerGame::resetClockFace() { common::resetClockFace(ctl("jokerTimer_needle")); }

// ---------------------------------------------------------------- wheel
void PakkoJokerGame::startSpin() {
    if (spin_.spinning()) return;
    auto& r = *root_;
    // Must be a board index from 0 to 11: the at() on joker_wheelArray below throws for anything
    // else.
    const int i = static_cast<int>(joker_pos_1);
    r.at("jokerDrawTime").text.clear();
    app.platform.sound.play(t::kWheelLibrarySound);
    r.at("joker_wheel_pointer").visible = false;
    r.at("joker_inner_result").visible = false;
    // Reads joker_totalwin, so the win amount has to be in by now.
    stopShowsSoon(true);
    auto* wheel = &r.at("jokerWheel");
    // Where the stop will put it (see onSpinStop).
    wheel->turnEndsAt = restAngle(joker_pos_1);
    // The callbacks hold a plain pointer to the wheel control, which must outlive the spin;
    // stopDrawAnimation ends the spin early.
    spin_.start(
        joker_wheelArray.at(static_cast<std::size_t>(i)),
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

void PakkoJokerGame::onSpinStop() {
    auto& r = *root_;
    // Sets the exact rest angle, as the frames may end a little off: the jack of hearts runs 440 +
    // 1089 = 1529, which is 89 after four full turns, and rests at 90.
    r.at("jokerWheel").rotation = restAngle(joker_pos_1);
    auto& result = r.at("joker_inner_result");
    result.visible = true;
    result.gotoAndStop(static_cast<int>(joker_pos_1) + 1);
    result.at("bonus").gotoAndStop(static_cast<int>(joker_bonus));
    // Counts on locally, so the next draw's number shows before the restart reply arrives.
    joker_game_count += 1;
    r.at("joker_unique_id_txt").text = t::kGameIdPrefix + num(joker_game_count);
    // Silences the turning sound first; the other way round the stop sound would be cut off too.
    app.stopAllSound();
    playSound(t::kWheelStopSound);
    // Stakes never bought are dropped: the result's balance never had them off.
    resetBoard();
    stopShowsSoon(false);
    r.at("joker_wheel_pointer").visible = true;
    if (joker_totalwin > 0) {
        r.at("jokerwin_popup").visible = true;
        r.at("jokerwin_popup.win_txt").text = num(joker_totalwin);
        r.at("joker_total_win_txt").text = num(joker_totalwin);
    }
    // A bonus of 1 multiplies nothing, so the coins play from 2 upwards, whether or not the draw
    // won.
    if (joker_bonus > 1) {
        for (int k = 1; k <= 4; ++k) {
            auto& c = r.at("joker_wincoin" + std::to_string(k));
            c.visible = true;
            c.gotoAndPlay(1);
        }
    }
    // Comes last, once the whole result is on screen, because the frame goes on to the restart
    // from here.
    drawAnimationEnded();
}

void PakkoJokerGame::stopShowsSoon(bool soon) {
    static const common::StopShows shows{"joker_wheel_pointer", "jokerwin_popup"};
    shows.mark(root_, soon, joker_totalwin > 0);
}

// ---------------------------------------------------------------- restart
void PakkoJokerGame::showRestart() {
    showBalance();
    ctl("jokerDrawTime").text = app.next_draw_time2;
    showHistory();
}

// ---------------------------------------------------------------- printouts
common::Printout PakkoJokerGame::purchasePrintout(const core::Json& reply) {
    return pjPurchaseTicket(reply, "bet_details", app.agent_id, joker_game_count);
}
common::Printout PakkoJokerGame::reprintPrintout(const core::Json& reply) {
    return pjPurchaseTicket(reply, "bet_values", app.agent_id, joker_game_count);
}
common::Printout PakkoJokerGame::cancelPrintout(const core::Json& reply) { return pjCancelTicket(reply, app.agent_id); }
common::Printout PakkoJokerGame::claimPrintout(const core::Json& reply) { return pjClaimTicket(reply, app.agent_id); }
common::Printout PakkoJokerGame::reportPrintout() {
    return pjSalesReport(app.agent_id, app.rprt_fromDate, app.rprt_toDate, app.rprt_salePoint, app.rprt_winPoint,
                         app.rprt_comnPoint, app.rprt_ntpPoint);
}
std::vector<std::pair<std::string, std::string>> PakkoJokerGame::detailRows(const core::Json& reply) {
    return pjDetailRows(reply);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<PakkoJokerGame>(app); }

}  // namespace games::pakko_joker
