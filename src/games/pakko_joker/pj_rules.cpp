/*
 * Fills in the settings that a shared ticket frame runs this game by, and turns result codes and
 * ticket slots into text. pjTicketRules gathers the most: the steps at the close, the result
 * fetch, the purchase, the toggles and the information page, the last through builders local to
 * this file. The card order of pj_table.h ties the parts together, since board lines, result codes
 * and slot labels are all laid out by it. The builders keep no state; the card table and the label
 * list are built on first use and then shared by reference.
 */
#include "games/pakko_joker/pj_rules.h"

#include <cmath>

#include "core/dates.h"

#include "games/common/printouts.h"
#include "games/pakko_joker/pj_table.h"

namespace games::pakko_joker {

namespace t = table;

common::GameIdentity pjIdentity() {
    return {.screen = t::kScreen, .serverGameId = t::kGameId, .lobbyButton = t::kLobbyButton, .title = t::kTitle};
}

// Seconds left are the length less the time gone: game_time 90 with time 2 leaves 88. The board is
// still open at 11 left, closes at 10, and the result is fetched at 5. In a 90 second draw the
// time fixes fall at 60, a whole minute, and at 30, the listed second.
common::RoundClockRules pjClockRules() {
    return {.lengthKey = "game_time",
            .goneKey = "time",
            .seconds = {.openSeconds = t::kOpenSeconds,
                        .closeSecond = t::kCloseSecond,
                        .resultSecond = t::kResultSecond,
                        .timeFixSeconds = {t::kTimeFixSecond},
                        .timeFixWholeMinutes = true},
            .clockField = "pakkoJoker_timer",
            .timeLeftField = "joker_time_left",
            .timeRemainingField = "joker_time_remaining"};
}

const common::CardTable& pjCards() {
    static const common::CardTable cards({t::kCodes.begin(), t::kCodes.end()});
    return cards;
}

common::CardBoardRules pjBoardRules() {
    common::CardBoardRules r;
    // The line lists below are indices into this order, so moving a name in kSpots would put line
    // bets on other cards. {3, 0, 6, 9} is the jack of spades, hearts, diamonds and clubs.
    r.cards = {t::kSpots.begin(), t::kSpots.end()};
    // Spread orders: a suit from its king down, a rank spades, hearts,
    // diamonds, clubs.
    r.lines = {{"hearts", {2, 1, 0}},     {"spades", {5, 4, 3}},     {"diamonds", {8, 7, 6}}, {"clubs", {11, 10, 9}},
               {"jacks", {3, 0, 6, 9}}, {"queens", {4, 1, 7, 10}}, {"kings", {5, 2, 8, 11}}};
    // The cast to int keeps the control name whole: to_string on the double 5 would give
    // "jokerCoin_5.000000" instead of "jokerCoin_5".
    for (double v : t::kChips) r.chips.push_back({"jokerCoin_" + std::to_string(static_cast<int>(v)), v});
    for (int n : t::kRandomCounts) r.randomPicks.push_back({"random" + std::to_string(n), n});
    r.doubleUp = "jokerDoubleUp";
    r.clear = "jokerClear";
    r.repeat = "jokerRepeat";
    r.buy = "jokerBuy_btn";
    r.cap = t::kCap;
    r.entryChip = t::kEntryChip;
    r.doubleLimit = t::kDoubleLimit;
    // Tied to the opening second, so changing kOpenSeconds moves this limit with it.
    r.repeatSeconds = t::kOpenSeconds;
    r.chipSound = t::kChipSound;
    r.placeKey = "jokerBetting";
    r.removeKey = "joker_betRemoving_fn";
    r.lineKey = "row_column_fn";
    r.lineRemoveKey = "row_column_betremoving_fn";
    r.chipKey = "jokerCoinSelectfN";
    r.randomKey = "joker_randomPick_fn";
    r.doubleKey = "jokerDouble_Up";
    r.clearKey = "clearAll_jokerBets";
    r.repeatKey = "Joker_RebetfN";
    r.buyKey = "joker_buy_ticket_fn";
    return r;
}

// ------------------------------------------------------------------ labels

std::string pjCardLabel(double code) {
    // NaN and infinity give the same single space as a code whose suit and rank are both unknown,
    // such as 57.
    if (!std::isfinite(code)) return " ";
    // Fractions are dropped before the split: 32.9 becomes 32, rank 2 and suit 3, "diamond Q".
    // When just one part is known the space stays, so 14 gives "hearts " with nothing after it.
    const double whole = std::trunc(code);
    const double rank = std::fmod(whole, 10);
    const double suit = std::trunc(whole / 10);
    std::string letter = rank == 1 ? "J" : rank == 2 ? "Q" : rank == 3 ? "K" : "";
    std::string word = suit == 1 ? "hearts" : suit == 2 ? "spade" : suit == 3 ? "diamond" : suit == 4 ? "clubs" : "";
    return word + " " + letter;
}

const std::vector<std::string>& pjSlotLabels() {
    static const std::vector<std::string> labels(t::kSlotLabels.begin(), t::kSlotLabels.end());
    return labels;
}

std::string pjSlotLabel(int slot) {
    // The range is checked while slot is still signed; a negative number cast to size_t would
    // become a huge index. Valid slots are 0 to 18.
    if (slot < 0 || slot >= static_cast<int>(t::kSlotLabels.size())) return {};
    return t::kSlotLabels[static_cast<std::size_t>(slot)];
}

namespace {

// Replies carry the same value as a string or as a number, and both end up as text here. Null,
// booleans, arrays and objects become empty, which resultWith reads as no result.
std::string textOf(const core::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return core::shortestDecimal(v.get<double>());
    return {};
}

// A draw's result as the result tab (" - ") and the ticket list (" -  ")
// show it: the card's label, the dash, the bonus and "X"; empty for no result.
common::InfoPageRules::ResultText resultWith(const std::string& dash) {
    // The dash is captured by copy because the returned function outlives this call. Result 32
    // with bonus 2 and " - " gives "diamond Q - 2X". A result that is present but not numeric goes
    // on as NAN, so its label is a single space while the bonus still shows.
    return [dash](const core::Json& result, const core::Json& bonus) -> std::string {
        if (textOf(result).empty()) return {};
        return pjCardLabel(core::toNumber(result).value_or(NAN)) + dash + textOf(bonus) + "X";
    };
}

// Called twice, once for infoRules and once for pjTicketRules, so both copies of the layout agree
// as long as they are built here.
shell::InfoPageLayout infoLayout() {
    shell::InfoPageLayout l;
    l.page = "joker_info_page";
    l.betDetailsWindow = "pakkho_betdetails_window";
    l.rulesPose = 4;
    l.resultKeys = {"jokerresult_drawTime", "jokerresult_result"};
    l.historyKeys = {"joker_history_TicketID", "jokerhistory_id",     "jokerhistory_play",
                     "joker_history_Win",      "joker_history_Claim", "joker_historyresult",
                     "joker_history_draw_Time", "joker_history_Ticket_Time"};
    l.reportKeys = {"joker_report_date1", "joker_report_date2", "joker_report_sale",
                    "joker_report_win",   "joker_report_comi",  "joker_report_ntp"};
    l.betDetailsKeys = {"joker_betposition", "joker_betamount"};
    l.pageGrids = {shell::GridText::Format2, shell::GridText::Format2};
    l.betDetailsGrid = {shell::GridText::Format2, shell::GridText::Format2};
    l.pickHandlers = {"joker_findDate", "find_jokersummary_Datee", "find_jokersummary_Datee1", "joker_findDatee",
                      "joker_findDatee1"};
    return l;
}

common::InfoPageRules infoRules() {
    common::InfoPageRules r;
    r.gameId = t::kGameId;
    r.layout = infoLayout();
    r.resultDateSeparator = "/";
    r.summaryShape = common::SummaryShape::Records;
    r.bonusKey = "double_bonus";
    // The two texts differ only in the spaces after the dash, and the grids are compared to the
    // exact string.
    r.resultText = resultWith(" - ");
    r.historyResultText = resultWith(" -  ");
    // Spelled apart from kPlaceBets, with capitals and no full stop; this is the text left on the
    // board's message line when the page closes.
    r.closeText = "Place Your Bets";
    r.claimCancelFollowBoard = true;
    r.summaryClearsMessage = true;
    r.resultTabEmptiesGrid = true;
    return r;
}

common::AfterSaleRules afterSaleRules() {
    common::AfterSaleRules r;
    r.gameId = t::kGameId;
    r.takeBalanceKey = "credit";
    r.claimAllBalanceKey = "credit";
    r.cancelBalanceKey = "credit";
    r.claimOk = common::Tell::everywhere("Win Added Successfully");
    r.claimRefused = {true, true, true};
    r.claimAllOk = common::Tell::everywhere("Win Added Successfully");
    r.claimAllRefused = {true, true, true};
    r.cancelOk = common::Tell::onPage("Ticket Cancelled Successfully");
    r.cancelFailed = common::Tell::everywhere("Ticket Cancel failed.");
    r.reprintOk = common::Tell::onPage("Ticket Reprinted Successfully");
    r.reprintFailed = common::Tell::onPage("Ticket Reprint Cancelled");
    r.noTicketText = "Specify your ticket id";
    r.reprintClearsMessage = true;
    r.detailsClearsMessage = true;
    // These two keys repeat betDetailsKeys of infoLayout and must stay equal to them, or the
    // details rows would be filled under names the grid does not use.
    r.betPositionKey = "joker_betposition";
    r.betAmountKey = "joker_betamount";
    return r;
}

}  // namespace

// A stake is labelled by its position in bet_values: 10 at index 7 and 2 at index 18 give the rows
// "Hrt J" 10 and "Clb K" 2.
std::vector<std::pair<std::string, std::string>> pjDetailRows(const core::Json& reply) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& item : common::stakeItems(reply, "bet_values", pjSlotLabels()))
        if (common::stakeCounts(item.stake)) rows.emplace_back(item.label, common::stakeText(item.stake));
    return rows;
}

common::TicketRules pjTicketRules() {
    using common::Armed;
    common::TicketRules r;
    // The automatic purchase stands first because it sells the stakes still lying on the board;
    // the closing and the call come after it.
    r.closeOrder = {common::CloseStep::AutoBuy, common::CloseStep::CloseBoard, common::CloseStep::Announce};
    r.result.op = "win";
    // Four failed fetches in a row are borne and the fifth closes the game. A refusal carrying
    // failWord closes it at once.
    r.result.budget = t::kResultBudget;
    r.result.failWord = t::kFailWord;
    r.purchase.op = "bet";
    // A total below this is answered with minimumText and no request is sent, and the stakes stay
    // on the board.
    r.purchase.minimum = t::kMinimumTicket;
    r.purchase.minimumText = t::kMinimumBet;
    r.purchase.expiredWord = t::kExpired;
    r.acceptedText = t::kAccepted;
    r.timeFixAfterPrint = true;
    r.placeBetsSound = t::kPlaceBetsSound;
    r.ticketSound = t::kTicketSound;
    r.restartOpenText = t::kPlaceBets;
    r.messageLine = "joker_info_txt";
    r.exits = {{"joker_closeGame", stage::Event::Press},
               {"joker_closeGame1", stage::Event::Press},
               {"joker_closeGame2", stage::Event::Press}};
    r.exitKey = "closeFromJoker";
    r.printToggle = {.control = "joker_print_enable_btn", .handlerKey = "joker_print_enable_fn", .armed = Armed::Visit};
    r.autoClaimToggle = {.control = "card12_autoclaim_enable_btn", .handlerKey = "card12_claim_enable_fn"};
    // Armed with the board, so the claim button has its handler while betting is open and none
    // after an entry at 10 seconds or less.
    r.claimBox = {.field = "jokerClaim_txt", .button = "jokerClaim_btn", .handlerKey = "joker_winclaim_fn",
                  .armed = Armed::WithBoard};
    r.infoButton = {.control = "joker_info_btn",
                    .withBoard = common::InfoOpener::HistoryTab,
                    .withBoardKey = "display_info_joker_gamehistory_fn"};
    r.names = {.winReceived = "joker_win_recieved",
               .rotationWait = "joker_rotation_wait",
               .fetchBudget = "access_joker_win_value_count",
               .waitTimer = "Joker_win_wait",
               .buyInFlight = "joker_buy_send",
               .bettingOpen = "joker_bettingOpen"};
    r.info = {infoLayout(), infoRules(), afterSaleRules(), "joker"};
    return r;
}

}  // namespace games::pakko_joker
