/*
 * Runs one sixteen-card wheel game on top of TicketGame: it checks the server's replies, draws the
 * clock, turns the wheel and shows the result. The start reply gives the card the wheel rests on
 * at entry; the result reply gives the card that startDrawAnimation spins to and onSpinStop then
 * displays. Both cards are result codes, which index the angle and label tables and also serve as
 * poses of the centre card and the history cells. The result must therefore be in before the spin
 * starts. Frame by frame the spin moves the wheel, and it also tells the view in advance where the
 * next frame will put it.
 */
#include "games/sixteen_card/sixteen_card.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/dates.h"
#include "games/common/clock_face.h"
#include "games/sixteen_card/sixteen_card_game.h"
#include "games/sixteen_card/zi_print.h"
#include "games/sixteen_card/zi_rules.h"
#include "games/sixteen_card/zi_table.h"
#include "shell/terminal_app.h"

namespace games::sixteen_card {

namespace t = table;

namespace {
// Shortest form, used for stakes, wins and the draw number: 12 shows as "12", whereas the balance
// goes through twoDecimals and shows as "988.00".
std::string num(double v) { return core::shortestDecimal(v); }

// One of the two angle tables by result code: the card's angle at its code,
// the code itself at every other index.
std::vector<double> angleTable(double t::Card::*angle) {
    // Sized by code and not by card, so a result code indexes it directly although only sixteen of
    // the codes carry a card.
    std::vector<double> a(t::kCodes);
    for (int i = 0; i < t::kCodes; ++i) a[static_cast<std::size_t>(i)] = i;
    for (const auto& c : t::kCardTable) a[static_cast<std::size_t>(c.code)] = c.*angle;
    return a;
}

// Codes without a card keep an empty label.
std::vector<std::string> labelTable() {
    std::vector<std::string> l(t::kCodes);
    for (const auto& c : t::kCardTable) l[static_cast<std::size_t>(c.code)] = c.label;
    return l;
}

// The bounds match the tables' size, so the result can index any of the three tables built above.
std::size_t codeIndex(double code) { return static_cast<std::size_t>(core::boundedInt(code, 0, t::kCodes - 1)); }
}  // namespace

SixteenCardGame::SixteenCardGame(shell::TerminalApp& a)
    : TicketGame(a, ziIdentity(), ziClockRules(), ziTicketRules()),
      cards_(board_, ziBoardRules()),
      spin_(a.runtime.frames(), common::WheelSpinConfig{.frameKey = "ace_rotate_wheel_fn",
                                                        .startStep = t::kStep,
                                                        .decrement = 0.1,
                                                        .stopAtOrBelow = 1,
                                                        .leadFrames = t::kLeadFrames,
                                                        .leadStep = t::kStep}),
      strip_(t::kHistoryCells,
             [this](int cell, const common::HistoryStrip::Entry* e) { renderHistoryCell(cell, e); }) {
    cards_.define();

    // ---- the replies: card codes of the sixteen, histories of exactly ten
    const auto& cards = cardTable();
    // The two replies fill different fields: the start's card is where the wheel rests at entry,
    // the result's card is the one the next spin stops on. A code that belongs to no card, such as
    // 2, makes the reply unreadable and the game does not go on with it.
    startReply_.step(cards.codeAt("win_position", [this](double c) { ace_win_position = c; }));
    resultReply_.step(cards.codeAt("winNumber", [this](double c) { ace_pos_1 = c; }))
        .whole("double_bonus", 1, t::kBonusPoses, &ace_center_position)
        .number("winAmount", &ace_winAmount);
    // Wraps a check of one entry into a check of a whole list. A list of the wrong length fails
    // even if its entries are good, so three bonuses {1, 2, 1} are refused and the strip can count
    // on a value for each cell.
    auto ten = [](const std::function<bool(const core::Json&)>& entry) {
        return [entry](const core::Json& list) {
            return list.is_array() && list.size() == t::kHistoryCells && std::all_of(list.begin(), list.end(), entry);
        };
    };
    // The floor comparison admits whole numbers only: 1.5 lies in the range but names no pose.
    const auto bonus = [](const core::Json& b) {
        return b.is_number() && b.get<double>() >= 1 && b.get<double>() <= t::kBonusPoses &&
               std::floor(b.get<double>()) == b.get<double>();
    };
    const auto text = [](const core::Json& j) { return j.is_string(); };
    readDrawNews({.drawNumber = {"game_play", &ace_game_count},
                  .nextDraw = {"next_draw", common::NextDrawForm::HoursMinutesSeconds, &app.next_draw_time3},
                  .lists = {{"history", "", &ace_history, cards.listCheck(t::kHistoryCells)},
                            {"bonus_history", "", &ace_bonus_history, ten(bonus)},
                            {"time_history", "", &ace_history_time, ten(text)}}});

    // ---- the fields by name, with their start-up values
    const core::Json empty = core::Json::array();
    // The angle and label vectors are empty in the class and get their contents here, as start-up
    // values. showEntry, startDrawAnimation and onSpinStop index them without building them.
    fields_.alsoSets(&app.next_draw_time3, "")
        .add("ace_pos_1", &ace_pos_1, 0)
        .add("ace_win_position", &ace_win_position, 0)
        .add("ace_game_count", &ace_game_count, 0)
        .add("ace_center_position", &ace_center_position, 0)
        .add("ace_winAmount", &ace_winAmount, 0)
        .add("ace_history", &ace_history, empty)
        .add("ace_bonus_history", &ace_bonus_history, empty)
        .add("ace_history_time", &ace_history_time, empty)
        .add("ace_wheelArray", &ace_wheelArray, angleTable(&t::Card::start))
        .add("ace_lastPosArray", &ace_lastPosArray, angleTable(&t::Card::rest))
        .add("ace_win_array", &ace_win_array, labelTable())
        .add("aceCoin_value", &board_.chip, t::kEntryChip)
        .keep("ace_wheel_rotationValue", &spin_.angle)
        .keep("aceNum", &spin_.step)
        .show("aceTotal_bet", [this] { return core::Json(board_.total()); })
        .show("ace_previous_total", [this] { return core::Json(board_.previousTotal()); })
        .show("ace_spinFrames", [this] { return core::Json(spin_.frames); });
}

// ---------------------------------------------------------------- texts
void SixteenCardGame::setText(const std::string& name, const std::string& text) {
    auto& c = ctl(name);
    c.text = text;
    c.touch();
}

void SixteenCardGame::emptyWinText() { setText("ace_total_win_txt", ""); }

void SixteenCardGame::showBalance() { setText("ace_balance_txt", core::twoDecimals(app.game_balance)); }

void SixteenCardGame::showTotals() {
    setText("ace_total_bet_txt", num(board_.total()));
    showBalance();
}

// ---------------------------------------------------------------- screen set-up
void SixteenCardGame::prepareScreen() {
    auto& r = *root_;
    ace_winAmount = 0;
    r.at("acewin_popup").visible = false;
    for (int k = 1; k <= 4; ++k) r.at("bonus_animation" + std::to_string(k)).visible = false;
    r.at("blink_light").gotoAndStop(1);
    r.at("blink_light").visible = false;
    r.at("ace_player_txt").text = app.user_name;
    // Reads the draw number taken from the start reply, so that reply must have been read before
    // the screen is prepared.
    r.at("ace_unique_id_txt").text = num(ace_game_count);
    r.at("ace_total_win_txt").text.clear();
    r.at("aceCenter").visible = false;
    r.at("aceCenter").gotoAndStop(1);
    common::resetClockFace(r.at("aceTimer_needle"));
    for (int j = 0; j < t::kHistoryCells; ++j) r.at("aceHst" + std::to_string(j)).gotoAndStop(1);
    cards_.reset();
    showBalance();
}

void SixteenCardGame::showEntry() {
    showHistory();
    auto& wheel = ctl("aceWheel");
    // The rest table, not the start table: the wheel stands here as if the last draw's spin had
    // just stopped on this card.
    wheel.rotation = ace_lastPosArray[codeIndex(ace_win_position)];
    wheel.touch();
    tellStartTurn();
    // "13:05:00" shows as "01:05 PM"; half past midnight shows as "00:30 AM", not 12:30.
    setText("aceDrawTime", common::twelveHourText(app.next_draw_time3));
}

// The order of the three lists fixes the indexes renderHistoryCell uses: 0 is the code, 1 the
// bonus, 2 the time. Change both together.
void SixteenCardGame::showHistory() { strip_.draw({&ace_history, &ace_bonus_history, &ace_history_time}); }

// Cell j shows its result code as its pose, its bonus as its bonus part's
// pose, and its draw time as sent.
void SixteenCardGame::renderHistoryCell(int j, const common::HistoryStrip::Entry* e) {
    auto* cell = root_->find("aceHst" + std::to_string(j));
    // With no entry the cell stays as it was; it is not blanked.
    if (!e || !cell) return;
    const double code = core::toNumber(*(*e)[0]).value_or(1);
    // The lower bound is 1 because the code is used as a pose here, while codeIndex, which serves
    // the tables, allows 0.
    cell->gotoAndStop(core::boundedInt(code, 1, t::kCodes - 1));
    common::setChildText(cell, "label", labelOfCode(code));
    if (auto* bonus = cell->child("bonus"); bonus && (*e)[1])
        bonus->gotoAndStop(core::boundedInt(core::toNumber(*(*e)[1]).value_or(1), 1, t::kBonusPoses));
    cell->touch();
    if (auto* time = root_->find("hst_t_" + std::to_string(j))) {
        // A missing time empties the text, so the time of an earlier draw cannot stay beside a new
        // result.
        time->text = (*e)[2] ? core::toText(*(*e)[2]).value_or("") : "";
        time->touch();
    }
}

// ---------------------------------------------------------------- board
void SixteenCardGame::onBoardOpen() { setInfo(t::kPlaceBets); }

void SixteenCardGame::onBoardClose() {
    if (!showing()) return;
    // The win display comes down; the win's text stays.
    for (const char* shown : {"acewin_popup", "blink_light"}) {
        // Each control is touched by itself. Touching the screen instead would have all of it
        // painted again.
        auto& c = ctl(shown);
        c.visible = false;
        c.touch();
    }
}

// One stake per card in board order, zeros included: 10 on the first card and 2 on the last give
// "[10,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2]".
core::FormFields SixteenCardGame::betFields() { return {{"bet_values", common::jsonArrayText(board_.stakes())}}; }

// ---------------------------------------------------------------- draw cycle
void SixteenCardGame::showTick(double remaining, bool shown) {
    // (The start's turn told at the entry is let go a second on.)
    if (!spin_.spinning()) ctl("aceWheel").turnNext = std::numeric_limits<double>::quiet_NaN();
    auto& clockTxt = ctl("aceTimer_txt");
    // When the second is not to be shown, text and needle keep their last state, but the colour,
    // the tick sound and the message below still follow the remaining time.
    if (shown) {
        clockTxt.text = common::twoDigitMinutesSecondsText(remaining);
        auto& needle = ctl("aceTimer_needle");
        needle.visible = true;
        common::drawClockFace(needle, app.game_time, remaining);
    }
    clockTxt.color = remaining < t::kRedBelow ? t::kClockRed : t::kClockWhite;
    clockTxt.touch();
    // Strictly below, so the close second itself stays silent and a purchase accepted in it can
    // show its ticket id until the next second replaces the line.
    if (remaining < t::kCloseSecond) {
        playSound(t::kTickSound);
        setInfo(t::kNoMoreBets);
    }
}

void SixteenCardGame::announceClose() {
    playSound(t::kNoMoreBetsSound);
    // The centre card of the previous draw stays up through the restart and the betting time, and
    // comes down here.
    auto& centre = ctl("aceCenter");
    centre.visible = false;
    centre.touch();
}

// Where the draw's start puts the wheel (startDrawAnimation turns it there
// from where it stands, in one frame), told as the entry has the view draw
// it at rest: the view turns it there ahead of the start. Let go at the
// next second.
void SixteenCardGame::tellStartTurn() {
    if (!spin_.spinning()) ctl("aceWheel").turnNext = t::kStep;
}

void SixteenCardGame::startDrawAnimation() {
    // A second call during a spin must not put the wheel back to its first step.
    if (spin_.spinning()) return;
    auto& r = *root_;
    auto* wheel = &r.at("aceWheel");
    r.at("aceCenter").visible = false;
    wheel->rotation = t::kStep;
    setText("aceDrawTime", "");
    setText("ace_total_win_txt", "");
    r.at("blink_light").visible = false;
    app.platform.sound.play(t::kWheelLibrarySound);
    // Must be the same table entry that onSpinStop assigns, or the view would prepare for a
    // different final position.
    r.at("aceCenter").gotoAndStop(1);
    // Where the stop will put it (see onSpinStop).
    if (codeIndex(ace_pos_1) < ace_lastPosArray.size()) wheel->turnEndsAt = ace_lastPosArray[codeIndex(ace_pos_1)];
    // Where the spin's next frame puts the wheel: the lead turns it on from
    // where it stands; then it shows the spin's own angle.
    auto nextTurn = [this, wheel](const common::WheelSpin::Next& next) {
        if (!next.comes) return std::numeric_limits<double>::quiet_NaN();
        return next.leading ? std::fmod(wheel->rotation + t::kStep, 360.0) : next.angle;
    };
    // The lead turns by a fixed step and ends where it began: 96 frames of 15 degrees are four
    // full turns, so the wheel is at 15 again. The slowing phase then counts from the card's start
    // angle; for code 1, frame 97 shows 135.5 and frame 98 shows 150.4. The frame callback holds a
    // plain pointer to the wheel, so the control must outlive the spin.
    spin_.start(
        ace_wheelArray[codeIndex(ace_pos_1)],
        [this, wheel, nextTurn](double angle) {
            // The rotation is set before nextTurn is asked, because during the lead nextTurn adds
            // its step to the rotation the wheel has now.
            wheel->rotation = spin_.leading() ? std::fmod(wheel->rotation + t::kStep, 360.0) : angle;
            wheel->turnNext = nextTurn(spin_.next());
            wheel->touch();
        },
        [this] { onSpinStop(); });
    // Where its first frame puts it, told while it stands.
    wheel->turnNext = nextTurn(spin_.next());
}

void SixteenCardGame::onSpinStop() {
    auto& r = *root_;
    auto& light = r.at("blink_light");
    light.visible = true;
    light.play();
    // Counted up here without waiting for the restart's reply: 812 becomes 813 as the wheel stops.
    ace_game_count += 1;
    setText("ace_unique_id_txt", num(ace_game_count));
    setText("ace_total_win_txt", num(ace_winAmount));
    // Silence comes first; in the other order the stop sound would be cut off too.
    app.stopAllSound();
    playSound(t::kStopSound);
    resetBoard();
    const std::size_t c = codeIndex(ace_pos_1);
    // Sets the exact rest angle in place of whatever angle the slowing phase ended on; for code 1
    // that is 168.75.
    r.at("aceWheel").rotation = ace_lastPosArray[c];
    auto& centre = r.at("aceCenter");
    centre.visible = true;
    centre.gotoAndStop(static_cast<int>(c));
    common::setChildText(&centre, "label", labelOfCode(ace_pos_1));
    r.at("aceCenter.bonus").gotoAndStop(core::boundedInt(ace_center_position, 1, t::kBonusPoses));
    // A draw without a win still writes "0" into the total win text above, but opens no popup.
    if (ace_winAmount > 0) {
        r.at("acewin_popup").visible = true;
        r.at("acewin_popup.win_txt").text = num(ace_winAmount);
    }
    // A bonus of 1 is the plain case and plays nothing; from 2 up all four animations run.
    if (ace_center_position > 1)
        for (int k = 1; k <= 4; ++k) {
            auto& b = r.at("bonus_animation" + std::to_string(k));
            b.visible = true;
            b.gotoAndPlay(2);
        }
    // Comes last, with the result fully on the screen, because the restart request follows from
    // it.
    drawAnimationEnded();
}

// ---------------------------------------------------------------- restart
void SixteenCardGame::showRestart() {
    showBalance();
    setText("aceDrawTime", common::twelveHourText(app.next_draw_time3));
    showHistory();
}

// ---------------------------------------------------------------- printouts
common::Printout SixteenCardGame::purchasePrintout(const core::Json& reply) {
    // The purchase reply carries its stakes under "bet_details" and the reprint reply under
    // "bet_values"; apart from that key both tickets are built the same way.
    return ziPurchaseTicketOf(reply, "bet_details", app.agent_id, ace_game_count);
}
common::Printout SixteenCardGame::reprintPrintout(const core::Json& reply) {
    return ziPurchaseTicketOf(reply, "bet_values", app.agent_id, ace_game_count);
}
common::Printout SixteenCardGame::cancelPrintout(const core::Json& reply) {
    return ziCancelTicketOf(reply, app.agent_id);
}
common::Printout SixteenCardGame::claimPrintout(const core::Json& reply) { return ziClaimTicketOf(reply, app.agent_id); }
// Takes no reply: it prints the report values held in app, so these must be filled in before it is
// called.
common::Printout SixteenCardGame::reportPrintout() {
    return ziSalesReport({.agent = app.agent_id,
                          .from = app.rprt_fromDate,
                          .to = app.rprt_toDate,
                          .sale = app.rprt_salePoint,
                          .win = app.rprt_winPoint,
                          .commission = app.rprt_comnPoint,
                          .ntp = app.rprt_ntpPoint});
}
std::vector<std::pair<std::string, std::string>> SixteenCardGame::detailRows(const core::Json& reply) {
    return ziDetailRows(reply);
}

std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<SixteenCardGame>(app); }

}  // namespace games::sixteen_card
