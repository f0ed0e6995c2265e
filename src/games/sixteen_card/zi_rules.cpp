/*
 * Describes the sixteen-card game as data for the common game code: its identity, round clock,
 * tickets, information page and card board. It also translates card codes and stakes into the
 * texts that players see. One card table underlies the board, the labels and the stake slots, so
 * the position of a card there must mean the same thing everywhere. The rule builders return fresh
 * values, while the lookup tables are built once and shared.
 */
#include "games/sixteen_card/zi_rules.h"

#include <cmath>

#include "core/dates.h"
#include "games/common/printouts.h"
#include "games/sixteen_card/zi_table.h"

namespace games::sixteen_card {

namespace t = table;
using common::Armed;

common::GameIdentity ziIdentity() {
    return {.screen = t::kScreen, .serverGameId = t::kGameId, .lobbyButton = t::kLobbyButton, .title = t::kTitle};
}

// The start reply gives the round's length and the seconds already gone, so 90 and 30 mean 60
// seconds left.
common::RoundClockRules ziClockRules() {
    return {.lengthKey = "game_time",
            .goneKey = "time",
            .seconds = {.openSeconds = t::kOpenSeconds,
                        .closeSecond = t::kCloseSecond,
                        .resultSecond = t::kResultSecond,
                        .timeFixSeconds = {t::kTimeFixSecond},
                        .timeFixWholeMinutes = true},
            .clockField = "pakkoace_timer",
            .timeLeftField = "ace_time_left",
            .timeRemainingField = "ace_time_remaining"};
}

namespace {

// The keys in the lists go by position, so reordering a list would put values under the wrong
// column. Names such as Datee and pakkho are identifiers and must be kept letter for letter.
shell::InfoPageLayout infoLayout() {
    shell::InfoPageLayout l;
    l.page = "ace_info_page";
    l.betDetailsWindow = "pakkho_betdetails_window";
    l.rulesPose = 7;
    l.resultKeys = {"aceresult_drawTime", "aceresult_result"};
    l.historyKeys = {"ace_history_TicketID", "acehistory_id",     "acehistory_play",      "ace_history_Win",
                     "ace_history_Claim",    "ace_historyresult", "ace_history_draw_Time", "ace_history_Ticket_Time"};
    l.reportKeys = {"ace_report_date1", "ace_report_date2", "ace_report_sale",
                    "ace_report_win",   "ace_report_comi",  "ace_report_ntp"};
    l.betDetailsKeys = {"ace_betposition", "ace_betamount"};
    l.pageGrids = {shell::GridText::Format1, shell::GridText::Format2};
    l.betDetailsGrid = {shell::GridText::Format1, shell::GridText::Format2};
    l.pickHandlers = {"ace_findDate", "find_acesummary_Datee", "find_acesummary_Datee1", "ace_findDatee",
                      "ace_findDatee1"};
    return l;
}

// Settings for the information page. Several of them are visible in the page tests, among them the
// closing text, the silent reload buttons and the dates filled in at set-up.
common::InfoPageRules infoRules() {
    common::InfoPageRules r;
    r.gameId = t::kGameId;
    r.layout = infoLayout();
    r.resultDateSeparator = "/";
    r.summaryShape = common::SummaryShape::Records;
    r.bonusKey = "double_bonus";
    // Two readers are needed: the result list has numeric codes, while the summary must have text,
    // as summaryResultIsText demands below.
    r.resultText = resultListText;
    r.historyResultText = historyResultText;
    r.closeText = "Place Your Bets";
    r.claimCancelFollowBoard = true;
    r.summaryClearsMessage = false;
    r.resultTabEmptiesGrid = true;
    r.loadValuesAtSetUp = true;
    r.datesAtSetUp = true;
    r.summaryResultIsText = true;
    r.sounds = {.opener = t::kClickSound,
                .tab = t::kSelectSound,
                .view = t::kSelectSound,
                .ticketButton = t::kSelectSound,
                .reportPrint = t::kTicketSound,
                .reloadSilent = true};
    return r;
}

// Texts for the game's message line and the page's, never the notice.
common::Tell lines(const std::string& text, bool game = true) {
    // An absent text differs from an empty one: with game false the first entry is nullopt and no
    // text is given for the game's line. A successful cancel uses this and speaks on the page
    // alone, whereas a failed cancel speaks on both.
    return {game ? std::optional<std::string>(text) : std::nullopt, text, std::nullopt};
}

common::AfterSaleRules afterSaleRules() {
    common::AfterSaleRules r;
    r.gameId = t::kGameId;
    r.takeBalanceKey = "credit";
    r.claimAllBalanceKey = "credit";
    r.cancelBalanceKey = "credit";
    r.claimOk = lines("Win Added Successfully");
    // The sound is added afterwards, because lines fills in texts alone.
    r.claimOk.sound = t::kTicketSound;
    r.claimRefused = {true, true, false};
    r.claimAllOk = lines("Win Added Successfully");
    r.claimAllRefused = {true, true, false};
    r.cancelOk = lines("Ticket Cancelled Successfully", false);
    r.cancelOk.sound = t::kTicketSound;
    r.cancelFailed = lines("Ticket Cancel failed.");
    r.reprintOk = lines("Ticket Reprinted Successfully", false);
    r.reprintFailed = lines("Ticket Reprint Cancelled", false);
    r.noTicketText = "Specify your ticket id";
    // The details field is "0" for a reprint and "1" for the bet details, which tells the two
    // requests apart.
    r.reprintFields = {{"details", "0"}};
    r.detailsFields = {{"details", "1"}};
    r.reprintClearsMessage = true;
    r.detailsClearsMessage = true;
    r.detailsSound = t::kSelectSound;
    r.betPositionKey = "ace_betposition";
    r.betAmountKey = "ace_betamount";
    return r;
}

// A bonus that reads as a number is printed in its shortest form, so 2.0 becomes "2"; otherwise
// its text is used as it is. With neither, nothing stands between the dash and the X. An empty
// label is kept, which gives " - 1X".
std::string withBonus(const std::string& label, const core::Json& bonus) {
    std::string b;
    if (auto n = core::toNumber(bonus)) b = core::shortestDecimal(*n);
    else if (auto s = core::toText(bonus)) b = *s;
    return label + " - " + b + "X";
}

}  // namespace

// Gathers what the ticket flow needs, from the closing steps to the names of controls and
// handlers. The control names must match those placed by buildScreen.
common::TicketRules ziTicketRules() {
    common::TicketRules r;
    // The order matters: the automatic purchase comes before the board is closed, and the
    // announcement follows both.
    r.closeOrder = {common::CloseStep::AutoBuy, common::CloseStep::CloseBoard, common::CloseStep::Announce};
    r.result.op = "win";
    r.result.budget = t::kResultBudget;
    r.result.failWord = t::kFailWord;
    r.purchase.op = "bet";
    r.purchase.minimum = t::kMinimumTicket;
    r.purchase.minimumText = t::kMinimumBet;
    r.purchase.expiredWord = t::kExpired;
    r.acceptedText = t::kAccepted;
    r.timeFixAfterPrint = true;
    r.placeBetsSound = t::kPlaceBetsSound;
    r.ticketSound = t::kTicketSound;
    r.restartOpenText = t::kPlaceBets;
    r.messageLine = "ace_info_txt";
    r.exits = {{"close_ace", stage::Event::Press}, {"close_ace1", stage::Event::Press},
               {"close_ace2", stage::Event::Press}};
    r.exitKey = "close_ace_fn";
    // Printing is marked as a session setting; the automatic claim switch below is not.
    r.printToggle = {.control = "ace_print_enable_btn", .handlerKey = "ace_print_enable_fn", .session = true};
    r.autoClaimToggle = {.control = "card16_autoclaim_enable_btn", .handlerKey = "card16_claim_enable_fn"};
    r.claimBox = {.field = "aceClaim_txt",
                  .button = "ace_Claim_btn",
                  .handlerKey = "ace_winclaim_fn",
                  .armed = Armed::WithBoard,
                  .sound = t::kSelectSound};
    // Opens the page on its history with the dates as left, so a typed range survives closing and
    // reopening.
    r.infoButton = {.control = "ace_info_btn",
                    .withBoard = common::InfoOpener::HistoryAsLeft,
                    .withBoardKey = "display_ace_info_popup_fn"};
    r.names = {.winReceived = "ace_win_recieved",
               .rotationWait = "ace_rotation_wait",
               .fetchBudget = "access_ace_win_value_count",
               .waitTimer = "ace_win_wait",
               .buyInFlight = "ace_buy_send",
               .bettingOpen = "ace_bettingOpen"};
    // The layout goes in twice, here and inside infoRules. Both come from infoLayout, so a change
    // there reaches both.
    r.info = {infoLayout(), infoRules(), afterSaleRules(), "ace", true};
    return r;
}

common::CardBoardRules ziBoardRules() {
    common::CardBoardRules r;
    // A card's index here is also its stake slot and its place on the screen, so the table cannot
    // be reordered for one purpose alone.
    for (const auto& c : t::kCardTable) r.cards.push_back(c.spot);
    // Suits: ace, king, queen, jack; ranks: spades, hearts, diamonds, clubs.
    auto suit = [](int s) { return std::vector<int>{4 * s, 4 * s + 3, 4 * s + 2, 4 * s + 1}; };
    // Each suit takes four indices in the order ace, jack, queen, king. So suit(1) is 4, 7, 6, 5,
    // all spades, and rank(1) is 5, 1, 9, 13, the four jacks.
    auto rank = [](int k) { return std::vector<int>{4 + k, k, 8 + k, 12 + k}; };
    // Suits must stay in the first four places and ranks in the last four, because buildScreen
    // picks names and captions by position.
    r.lines = {{"clm_hearts", suit(0)}, {"clm_spades", suit(1)}, {"clm_diamonds", suit(2)}, {"clm_clubs", suit(3)},
               {"row_jacks", rank(1)},  {"row_queens", rank(2)}, {"row_kings", rank(3)},    {"row_ace", rank(0)}};
    // The value is part of the control's name, so a chip of 5 is called aceCoin_5.
    for (double v : t::kChips) r.chips.push_back({"aceCoin_" + core::shortestDecimal(v), v});
    for (int n : t::kRandomCounts) r.randomPicks.push_back({"randomPick" + std::to_string(n), n});
    r.doubleUp = "ace_DoubleUp";
    r.clear = "ace_Clear";
    r.repeat = "ace_Repeat";
    r.buy = "ace_Buy_btn";
    r.cap = t::kCap;
    r.entryChip = t::kEntryChip;
    r.doubleLimit = t::kDoubleLimit;
    // The same constant as the clock's openSeconds, so changing it moves both limits.
    r.repeatSeconds = t::kOpenSeconds;
    r.chipSound = t::kChipSound;
    r.cardPressSound = t::kCoinSound;
    r.removeSound = t::kClearSound;
    r.chipPressSound = t::kCoinSound;
    r.chipSelectedSound = t::kCoinClickSound;
    r.buttonSound = t::kClickSound;
    r.doubleSoundsWhenActs = true;
    r.placeKey = "aceBetting";
    r.removeKey = "ace_betRemoving_fn";
    r.lineKey = "ace_row_column_fn";
    r.lineRemoveKey = "ace_row_cln_betRemove_fn";
    r.chipKey = "aceCoinSelectfN";
    r.randomKey = "ace_randomPick_fn";
    r.doubleKey = "aceDouble_Up";
    r.clearKey = "clearAll_aceBets";
    r.repeatKey = "ace_RebetfN";
    r.buyKey = "ace_buy_ticket_fn";
    return r;
}

// Lists the codes in table order, so the index found for a code also fits kCardTable and the
// labels.
const common::CardTable& cardTable() {
    static const common::CardTable table = [] {
        std::vector<int> codes;
        for (const auto& c : t::kCardTable) codes.push_back(c.code);
        return common::CardTable(codes);
    }();
    return table;
}

// Returns an empty text for a code without a card, such as 2 or 53, so callers may pass whatever
// number arrived.
std::string labelOfCode(double code) {
    const auto i = cardTable().indexOf(code);
    return i ? t::kCardTable[static_cast<std::size_t>(*i)].label : "";
}

const std::vector<std::string>& slotLabels() {
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> l;
        for (const auto& c : t::kCardTable) l.push_back(c.label);
        return l;
    }();
    return labels;
}

// A missing or empty result means there is nothing to show yet, so the bonus is left out too. A
// text that is no number becomes -1, which matches no card and leaves just the bonus part.
std::string resultListText(const core::Json& result, const core::Json& bonus) {
    const std::string text = core::toText(result).value_or("");
    if (text.empty()) return "";
    return withBonus(labelOfCode(core::toNumber(result).value_or(-1)), bonus);
}

std::string historyResultText(const core::Json& result, const core::Json& bonus) {
    const std::string text = core::toText(result).value_or("");
    if (text.empty()) return "";
    // Only the first two characters are read as the code, and whatever follows is ignored. A
    // single digit works as well, so "1" gives AH.
    return withBonus(labelOfCode(core::toNumber(core::Json(text.substr(0, 2))).value_or(-1)), bonus);
}

// Rows for the bet-details window, in slot order. Stakes that do not count are skipped, so a reply
// without any gives an empty list.
std::vector<std::pair<std::string, std::string>> ziDetailRows(const core::Json& reply) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& item : common::stakeItems(reply, "bet_values", slotLabels()))
        if (common::stakeCounts(item.stake)) rows.emplace_back(item.label, common::stakeText(item.stake));
    return rows;
}

}  // namespace games::sixteen_card
