/*
 * Runs the screen of a game that draws one of 52 cards: two wheels turn against each other, stop
 * on the card's rank and suit, and the result goes to the centre card, the texts and the history
 * strip. The constructor ties the keys of the server's replies to the card52_ fields, and the
 * overrides serve the ticket frame, which calls them as a draw proceeds. A drawn card and its
 * bonus wait in card52_pos_1 and card52_center_position while the spin runs; onSpinEnd then shows
 * them and hands control back with drawAnimationEnded. Stakes live in the inherited board_, which
 * the card board, the totals and the bet request share.
 */
#include "games/cards_52/cards_52_game.h"

#include <limits>

#include "core/dates.h"
#include "core/reply.h"
#include "games/cards_52/c52_print.h"
#include "games/cards_52/c52_rules.h"
#include "games/cards_52/c52_table.h"
#include "games/cards_52/cards_52.h"

namespace games::cards_52 {

namespace t = table;

namespace {

std::string num(double v) { return core::shortestDecimal(v); }

// A wheel's rest angle for each of the 52 card codes.
std::vector<double> restAngles(bool suitWheel) {
    // Spreads the 13 rank angles and 4 suit angles over the 52 codes, so that one code indexes
    // both tables. Code 45 is suit 3 and rank 6, which gives 86 degrees on the suit wheel and 142
    // on the rank wheel.
    std::vector<double> angles(t::kCards);
    for (int code = 0; code < t::kCards; ++code)
        angles[static_cast<std::size_t>(code)] = suitWheel ? t::kSuitRest[static_cast<std::size_t>(code / t::kRanks)]
                                                           : t::kRankRest[static_cast<std::size_t>(code % t::kRanks)];
    return angles;
}

// The list is the identity, 0 to 51: a card's position equals its code, the same number that picks
// its spot name and its angles.
std::vector<int> cardCodes() {
    std::vector<int> codes;
    for (int code = 0; code < t::kCards; ++code) codes.push_back(code);
    return codes;
}

// The board: the 52 cards, the line buttons (the suit rows, then the rank
// columns, each filling hearts, clubs, diamonds, spades), the chips, the
// lucky point (one chip on a card drawn at random, beside the stakes
// standing) and the buttons, with the game's sounds and handler keys.
common::CardBoardRules boardRules() {
    common::CardBoardRules r;
    // Spots are added in code order, so a spot's position is its card code; the lines below refer
    // to cards by that number.
    for (int code = 0; code < t::kCards; ++code) r.cards.push_back(t::spotName(code));
    // The numbers are suit indexes from the code formula, not row positions: row_clb has suit 3
    // and so covers codes 39 to 51.
    const std::pair<const char*, int> rows[] = {{"row_hrt", 0}, {"row_clb", 3}, {"row_dce", 2}, {"row_spd", 1}};
    for (const auto& [name, suit] : rows) {
        std::vector<int> cards;
        for (int rank = 0; rank < t::kRanks; ++rank) cards.push_back(suit * t::kRanks + rank);
        r.lines.emplace_back(name, cards);
    }
    for (int k = 1; k <= t::kRanks; ++k) {
        const int rank = k % t::kRanks;  // 2 .. K, then A
        std::vector<int> cards;
        // For k = 1 the rank is 1 and clm_2 gets codes 1, 40, 27 and 14; for k = 13 the remainder
        // is 0 and clm_A gets 0, 39, 26 and 13.
        for (int suit : {0, 3, 2, 1}) cards.push_back(suit * t::kRanks + rank);
        r.lines.emplace_back("clm_" + t::kRankNames[static_cast<std::size_t>(rank)], cards);
    }
    // Control names are built from the chip values (2 gives card52Coin_2), so a change to kChips
    // also changes the names the screen must have.
    for (double v : t::kChips) r.chips.emplace_back("card52Coin_" + num(v), v);
    r.randomPicks = {{"LP_btn", 1}};
    r.randomPickClears = false;
    r.doubleUp = "card52_DoubleUp";
    r.clear = "card52_Clear";
    r.repeat = "card52_Repeat";
    r.buy = "card52_Buy_btn";
    r.cap = t::kCap;
    r.entryChip = t::kEntryChip;
    r.doubleLimit = t::kDoubleMost;
    r.repeatSeconds = t::kOpenSeconds;
    r.chipSound = t::kChipSound;
    r.cardPressSound = t::kCoinSound;
    r.removeSound = t::kClearSound;
    r.chipPressSound = t::kCoinSound;
    r.chipSelectedSound = t::kCoinClickSound;
    r.buttonSound = t::kClickSound;
    r.placeKey = "card52Betting";
    r.removeKey = "card52_betRemoving_fn";
    r.lineKey = "card52_row_column_fn";
    r.lineRemoveKey = "card52_row_cln_betRemove_fn";
    r.chipKey = "card52CoinSelectfN";
    r.randomKey = "randomLuckyPoint_fn";
    r.doubleKey = "card52Double_Up";
    r.clearKey = "clearAll_card52Bets";
    r.repeatKey = "card52_RebetfN";
    r.buyKey = "card52_buy_ticket_fn";
    return r;
}

}  // namespace

// board_ is inherited and therefore already constructed when cardBoard_ takes it here.
Cards52Game::Cards52Game(shell::TerminalApp& a)
    : TicketGame(a, c52Identity(), c52ClockRules(), c52TicketRules()),
      // 130 frames at 10 degrees each way from where the wheels stand, then
      // one frame that ends the spin.
      spin_(a.runtime.frames(), common::WheelSpinConfig{.frameKey = "card52_rotate_wheel_fn",
                                                        .startStep = 1,
                                                        .decrement = 1,
                                                        .stopAtOrBelow = 0,
                                                        .leadFrames = t::kSpinFrames,
                                                        .leadStep = t::kSpinStep}),
      strip_(t::kHistoryCells,
             [this](int cell, const common::HistoryStrip::Entry* e) { renderHistoryCell(cell, e); }),
      cards_(cardCodes()),
      cardBoard_(board_, boardRules()) {
    cardBoard_.define();

    // ---- the replies: the start reply's and the result's own keys, and
    // what both carry (the draw number, the next draw, the histories)
    startReply_.step(cards_.codeAt("win_position", [this](double code) { card52_win_position = code; }));
    // The drawn card gets its own field, apart from card52_win_position: prepareScreen rests the
    // wheels on the latter, while the spin aims at this one.
    resultReply_.step(cards_.codeAt("winNumber", [this](double code) { card52_pos_1 = code; }))
        .number("winAmount", &card52_winAmount)
        .whole("double_bonus", 1, t::kBonusMost, &card52_center_position);
    readDrawNews({.drawNumber = {"game_play", &card52_game_count},
                  .nextDraw = {"next_draw", common::NextDrawForm::HoursMinutesSeconds, &app.next_draw_time3},
                  .lists = {{"history", "history", &card52_history, c52HistoryReadable},
                            {"times", "times", &card52_history_time, c52HistoryListFits},
                            {"history_bonus", "history_bonus", &card52_history_bonus, c52HistoryListFits}}});

    // ---- the fields by name, with their start-up values
    const core::Json empty = core::Json::array();
    // The entries made with show are computed when read and have no variable that could fall out
    // of step: rotationtime_setter reads 80 at 0 frames and 15 at 130. card52_winAmount is
    // registered without a start-up value; prepareScreen sets it to 0.
    fields_.add("card52_win_position", &card52_win_position, 0)
        .add("card52_pos_1", &card52_pos_1, 0)
        .add("card52_center_position", &card52_center_position, 0)
        .add("card52_game_count", &card52_game_count, 0)
        .add("card52_history", &card52_history, empty)
        .add("card52_history_time", &card52_history_time, empty)
        .add("card52_history_bonus", &card52_history_bonus, empty)
        .add("card52_lstPosNum_Array", &card52_lstPosNum_Array, restAngles(false))
        .add("card52_lstPosSym_Array", &card52_lstPosSym_Array, restAngles(true))
        .add("card52Coin_value", &board_.chip, t::kEntryChip)
        .keep("card52_winAmount", &card52_winAmount)
        .show("card52Total_bet", [this] { return core::Json(board_.total()); })
        .show("card52_previous_total", [this] { return core::Json(board_.previousTotal()); })
        .show("rotationtime_setter", [this] { return core::Json(80 - 0.5 * spin_.frames); });
}

// ---------------------------------------------------------------- texts
void Cards52Game::showBalance() {
    auto& c = ctl("card52_balance_txt");
    c.text = core::twoDecimals(app.game_balance);
    c.touch();
}

// The card board calls this through its showTotals callback, so the balance is redrawn together
// with the total.
void Cards52Game::showTotals() {
    auto& c = ctl("card52_total_bet_txt");
    c.text = num(board_.total());
    c.touch();
    showBalance();
}

void Cards52Game::showNextDraw() {
    auto& c = ctl("card52DrawTime");
    c.text = common::twelveHourText(app.next_draw_time3);
    c.touch();
}

// ---------------------------------------------------------------- screen set-up
void Cards52Game::prepareScreen() {
    auto& r = *root_;
    r.at("card52_popup").visible = false;
    for (int k = 1; k <= t::kShowers; ++k) {
        auto& s = r.at("card52_bnsAnimation" + std::to_string(k));
        s.gotoAndStop(1);
        s.visible = false;
    }
    r.at("blink_light").visible = false;
    r.at("card52_player_txt").text = t::kWelcome + app.user_name;
    r.at("card52_unique_id_txt").text = num(card52_game_count);
    r.at("card52_total_win_txt").text = "";
    // stopShowsSoon and onSpinEnd decide on the win popup by this amount, so a win from an earlier
    // visit must not carry over.
    card52_winAmount = 0;
    // The cards at their cap and the 2 chip selected; all take presses with the board.
    cardBoard_.reset();
    // The wheels and the centre card at the last result.
    const int last = static_cast<int>(card52_win_position);
    // The centre card is given bonus pose 1 here, whatever bonus the last draw had. With code 45
    // the wheels rest at 142 and 86 degrees and the card stands on frame 46.
    restWheels(last);
    showCentreCard(last, 1);
}

void Cards52Game::showEntry() {
    showHistory();
    showNextDraw();
    // With 11 seconds or more left the player is invited to bet; entering at 10 or later leaves
    // the information text alone.
    if (clock().timeRemaining >= t::kOpenSeconds) setInfo(t::kPlaceBets);
}

void Cards52Game::restWheels(int code) {
    // A code outside 0 to 51 leaves the wheels where they stand and keeps the lookups below inside
    // the angle tables.
    if (code < 0 || code >= t::kCards) return;
    auto& rank = ctl("crd52_numWheel");
    auto& suit = ctl("crd52_symbWheel");
    // The angle is set, not added, which discards the turns the spin has piled up.
    rank.rotation = card52_lstPosNum_Array[static_cast<std::size_t>(code)];
    suit.rotation = card52_lstPosSym_Array[static_cast<std::size_t>(code)];
    rank.touch();
    suit.touch();
}

// Expects a code from 0 to 51, as frames count from 1 and the pose is code + 1. It also makes the
// card visible again after announceClose or startSpin has hidden it.
void Cards52Game::showCentreCard(int code, int bonus) {
    auto& card = ctl("card52_bonus");
    card.visible = true;
    card.gotoAndStop(code + 1);
    card.at("bonus").gotoAndStop(bonus);
    card.touch();
}

// ---------------------------------------------------------------- history strip
void Cards52Game::showHistory() {
    // The order of the lists fixes the indexes renderHistoryCell reads: 0 is the card, 1 the time,
    // 2 the bonus. Change both together.
    strip_.draw({&card52_history, &card52_history_time, &card52_history_bonus});
}

// A cell shows its card as its pose (code + 1), the draw time and, for a
// bonus above 1, its mark ("3x"); an empty entry leaves it hidden.
void Cards52Game::renderHistoryCell(int i, const common::HistoryStrip::Entry* e) {
    auto* cell = root_->find("card52Hst" + std::to_string(i));
    // A cell missing from the screen is skipped. A null entry is not: it goes through the code
    // below, which hides and blanks the cell.
    if (!cell) return;
    std::optional<double> code;
    if (e) code = core::toNumber(*(*e)[0]);
    cell->gotoAndStop(code ? static_cast<int>(*code) + 1 : 1);
    cell->visible = code.has_value();
    std::string when, mark;
    if (code) {
        // The time and bonus may be absent for a card that is there; the cell then shows the card
        // with an empty time or no mark.
        if ((*e)[1]) when = core::toText(*(*e)[1]).value_or("");
        const double bonus = (*e)[2] ? core::toNumber(*(*e)[2]).value_or(0) : 0;
        // A bonus of 4 is marked "4x", while 1 leaves the mark empty.
        if (bonus > 1) mark = num(bonus) + "x";
    }
    // Both texts are written even when empty, so a cell that loses its entry does not keep the old
    // time and mark.
    common::setChildText(cell, "tme", when);
    common::setChildText(cell, "bonus", mark);
    cell->touch();
}

// ---------------------------------------------------------------- board
void Cards52Game::bindBoard() {
    // The callbacks capture this and read the clock when called, so the board gets the current
    // seconds and not a value frozen at binding. Placing a chip clears the information text and
    // the last win; repeating clears the win alone.
    cardBoard_.bind(*root_, boardBindings_,
                    {.sound = [this](const std::string& sound) { playSound(sound); },
                     .showTotals = [this] { showTotals(); },
                     .placed =
                         [this] {
                             setInfo("");
                             ctl("card52_total_win_txt").text = "";
                         },
                     .secondsLeft = [this] { return clock().timeRemaining; },
                     .buy = [this] { buyTicket(); },
                     .random = &app.runtime.random(),
                     .repeated = [this] { ctl("card52_total_win_txt").text = ""; }});
}

void Cards52Game::onBoardOpen() {
    // The coin showers of a bonus draw come down with the next opening.
    for (int k = 1; k <= t::kShowers; ++k) {
        auto& s = ctl("card52_bnsAnimation" + std::to_string(k));
        s.gotoAndStop(1);
        s.visible = false;
    }
}

void Cards52Game::onBoardClose() {
    // The popup and the light belong to the previous draw's result, which stays up through the
    // betting time; there is nothing to take down while the game is not on screen.
    if (!showing()) return;
    ctl("card52_popup").visible = false;
    ctl("blink_light").visible = false;
}

// The stakes travel as the text of one JSON array in a single form field.
core::FormFields Cards52Game::betFields() { return {{"bet_values", common::jsonArrayText(board_.stakes())}}; }

// ---------------------------------------------------------------- draw cycle
void Cards52Game::showTick(double remaining, bool shown) {
    auto& clockTxt = ctl("card52Timer_txt");
    // The flag holds back the digits alone; sound, information text and colour follow the time
    // left either way. At 10 seconds the clock is still green, at 9 it turns red and ticks.
    if (shown) clockTxt.text = common::twoDigitSecondsText(remaining);
    if (remaining < t::kCloseSecond) {
        playSound(t::kTickSound);
        setInfo(t::kNoMoreBets);
        clockTxt.color = t::kClockLateColor;
    } else {
        clockTxt.color = t::kClockColor;
    }
    clockTxt.touch();
}

void Cards52Game::announceClose() {
    ctl("blink_light").visible = false;
    playSound(t::kNoMoreBetsSound);
    auto& card = ctl("card52_bonus");
    // Rewinding as well as hiding keeps the previous result from lingering in the control;
    // showCentreCard sets the new pose when the spin ends.
    card.gotoAndStop(1);
    card.visible = false;
    card.touch();
}

// The test is written as "not at least 1", so a total of 0, 0.5 or NaN refuses the purchase too.
// The click is played only when the answer is yes.
bool Cards52Game::autoBuyAllowed() {
    // Printing on leaves the stakes on the board; an empty board buys nothing.
    if (printOn() || !(board_.total() >= 1)) return false;
    playSound(t::kClickSound);
    return true;
}

// ---------------------------------------------------------------- wheels
void Cards52Game::startSpin() {
    // A second call during a spin must not start it again, or the wheels would turn anew from the
    // middle of their run.
    if (spin_.spinning()) return;
    auto& r = *root_;
    r.at("card52_bonus").visible = false;
    r.at("card52DrawTime").text = "";
    r.at("card52_total_win_txt").text = "";
    app.platform.sound.play(t::kWheelLibrarySound);
    // Needs card52_winAmount from the result already in place, since the popup is announced
    // according to it.
    stopShowsSoon(true);
    // The frame callbacks keep these raw pointers, so both controls must outlive the spin.
    auto* rank = &r.at("crd52_numWheel");
    auto* suit = &r.at("crd52_symbWheel");
    // Where the stop will put them (see restWheels).
    if (const int code = static_cast<int>(card52_pos_1); code >= 0 && code < t::kCards) {
        // The view learns the final angles before the first frame: code 51, the king of clubs,
        // ends at 114 on the rank wheel and 86 on the suit wheel.
        const auto i = static_cast<std::size_t>(code);
        if (i < card52_lstPosNum_Array.size()) rank->turnEndsAt = card52_lstPosNum_Array[i];
        if (i < card52_lstPosSym_Array.size()) suit->turnEndsAt = card52_lstPosSym_Array[i];
    }
    // The two wheels turn against each other from where they stand.
    // Where the spin's next frame puts them (its slowing frames leave them).
    auto tellNext = [this, rank, suit] {
        // The signs must match those in the frame callback below, plus for rank and minus for
        // suit, or the view would be told a position the wheel does not take. NaN stands for no
        // turn to foretell.
        const auto next = spin_.next();
        const bool turns = next.comes && next.leading;
        constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
        rank->turnNext = turns ? rank->rotation + next.turned : kUnknown;
        suit->turnNext = turns ? suit->rotation - next.turned : kUnknown;
    };
    // The leading frames add up to 1300 degrees and the rotation is not wrapped: a rank wheel
    // starting at 29 reaches 1329 before restWheels puts it at its final angle.
    spin_.start(
        0,
        [this, rank, suit, tellNext](double) {
            if (!spin_.leading()) return;
            rank->rotation += spin_.turned;
            suit->rotation -= spin_.turned;
            // Comes after the rotations are updated, because it adds the next step to where the
            // wheels stand now.
            tellNext();
            rank->touch();
            suit->touch();
        },
        [this] { onSpinEnd(); });
    // Where their first frame puts them, told while they stand.
    tellNext();
}

void Cards52Game::onSpinEnd() {
    auto& r = *root_;
    const int code = static_cast<int>(card52_pos_1);
    const int bonus = static_cast<int>(card52_center_position);
    // Advanced here on the client, so tickets printed after the stop carry the next draw's number.
    card52_game_count += 1;
    r.at("card52_unique_id_txt").text = num(card52_game_count);
    r.at("card52_total_win_txt").text = num(card52_winAmount);
    // Silences the wheel sound first; the other way round it would cut off the stop sound too.
    app.stopAllSound();
    playSound(t::kStopSound);
    // Stakes never bought are dropped: the result's balance never had them off.
    resetBoard();
    // Withdraws the announcement made at the start of the spin, just before the light and the
    // popup really appear.
    stopShowsSoon(false);
    r.at("blink_light").visible = true;
    showCentreCard(code, bonus);
    restWheels(code);
    // The popup needs a win above 0, whereas the total win text set above shows 0 for a lost draw.
    if (card52_winAmount > 0) {
        r.at("card52_popup").visible = true;
        r.at("card52_popup.win_txt").text = num(card52_winAmount);
    }
    // Bonus 1 is the plain draw and starts no showers; from 2 upwards all four play.
    if (card52_center_position > 1) {
        for (int k = 1; k <= t::kShowers; ++k) {
            auto& s = r.at("card52_bnsAnimation" + std::to_string(k));
            s.visible = true;
            // Frame 1 is the resting pose that prepareScreen and onBoardOpen return to, so play
            // begins at 2.
            s.gotoAndPlay(2);
        }
    }
    // Stays last, so that whatever the frame does next finds the result shown and the board reset.
    drawAnimationEnded();
}

void Cards52Game::stopShowsSoon(bool soon) {
    static const common::StopShows shows{"blink_light", "card52_popup"};
    // The win test must stay the same as in onSpinEnd, or the view would expect a popup that does
    // not come.
    shows.mark(root_, soon, card52_winAmount > 0);
}

// ---------------------------------------------------------------- restart and exit
void Cards52Game::showRestart() {
    // startSpin blanked the draw time, so it is written again here along with the balance and the
    // history.
    showBalance();
    showNextDraw();
    showHistory();
}

void Cards52Game::teardown() {
    // A bonus shower can still be playing when the screen is left, as it is otherwise stopped by
    // the next board opening.
    for (int k = 1; k <= t::kShowers; ++k) ctl("card52_bnsAnimation" + std::to_string(k)).stop();
}

// ---------------------------------------------------------------- printouts
common::Printout Cards52Game::purchasePrintout(const core::Json& reply) {
    return c52PurchaseTicketOf(reply, "bet_details", app.agent_id, card52_game_count);
}
common::Printout Cards52Game::reprintPrintout(const core::Json& reply) {
    // Passes the draw number on screen at the moment of reprinting, just as a purchase does.
    return c52PurchaseTicketOf(reply, "bet_values", app.agent_id, card52_game_count);
}
common::Printout Cards52Game::cancelPrintout(const core::Json& reply) { return c52CancelTicketOf(reply, app.agent_id); }
common::Printout Cards52Game::claimPrintout(const core::Json& reply) { return c52ClaimTicketOf(reply, app.agent_id); }
common::Printout Cards52Game::reportPrintout() {
    // Unlike the tickets, the report takes its figures from the app's rprt_ fields and not from a
    // reply, so those must be filled before this is called.
    common::SalesReportValues v;
    v.agent = app.agent_id;
    v.from = app.rprt_fromDate;
    v.to = app.rprt_toDate;
    v.sale = app.rprt_salePoint;
    v.win = app.rprt_winPoint;
    v.commission = app.rprt_comnPoint;
    v.ntp = app.rprt_ntpPoint;
    return c52SalesReport(v);
}
std::vector<std::pair<std::string, std::string>> Cards52Game::detailRows(const core::Json& reply) {
    return c52DetailRows(reply);
}

// The caller owns the game, which keeps using the app through a reference; the app must therefore
// outlive it.
std::unique_ptr<shell::Game> makeGame(shell::TerminalApp& app) { return std::make_unique<Cards52Game>(app); }

}  // namespace games::cards_52
