/*
 * Fills in the tables that the shared ticket-game code works from: identity, draw clock, requests
 * and texts, information page and after-sale operations. Those functions take no input and build a
 * fresh value on each call, so no state is kept here. The ticket rules carry the information-page
 * and after-sale tables inside them. The remaining functions turn reply data into display text or
 * check it, and they test a number for being a card code before it picks a label.
 */
#include "games/cards_52/c52_rules.h"

#include <cmath>

#include "core/dates.h"
#include "core/reply.h"
#include "games/cards_52/c52_table.h"
#include "games/common/printouts.h"
#include "shell/terminal_app.h"

namespace games::cards_52 {

namespace t = table;

namespace {
// The floor test refuses fractions: 12 passes, 12.5 does not, and 52 is out because the upper
// bound is exclusive. NaN fails too, as it never equals itself. A value that passes can be cast to
// int and used as an index.
bool isCardCode(double v) { return std::floor(v) == v && v >= 0 && v < t::kCards; }
}  // namespace

// The position in the list is the card code. Code 23, for example, has rank 23 % 13 = 10 and suit
// 23 / 13 = 1, which makes JS.
std::vector<std::string> table::cardLabels() {
    std::vector<std::string> labels;
    for (int code = 0; code < kCards; ++code) labels.push_back(cardLabel(code));
    return labels;
}

common::GameIdentity c52Identity() {
    return {.screen = shell::kCards52Screen,
            .serverGameId = t::kGameId,
            .lobbyButton = t::kLobbyButton,
            .title = t::kTitle,
            .refusalText = t::kRefusal};
}

common::RoundClockRules c52ClockRules() {
    // The second marks are seconds left, counted down from 120, so they have to stay in falling
    // order: open at 11, close at 10, result at 5.
    return {.fixedLength = t::kDrawLength,  // the reply's game_time is not read
            .writesGameTime = true,
            .goneKey = "time",
            .seconds = {.openSeconds = t::kOpenSeconds,
                        .closeSecond = t::kCloseSecond,
                        .resultSecond = t::kResultSecond,
                        .timeFixSeconds = {t::kTimeFixSecond},
                        .timeFixWholeMinutes = true},
            .clockField = "card52_timer",
            .timeLeftField = "card52_time_left",
            .timeRemainingField = "card52_time_remaining"};
}

common::TicketRules c52TicketRules() {
    using common::Armed;
    // Starts from the defaults of the shared rules; a field not assigned below keeps its default.
    common::TicketRules r;
    // The close second: the board closes, "No more bets." is called, then
    // the automatic purchase (only while printing is off).
    r.closeOrder = {common::CloseStep::CloseBoard, common::CloseStep::Announce, common::CloseStep::AutoBuy};
    r.result.op = "win";
    r.result.budget = t::kResultBudget;
    r.result.failWord = t::kFailWord;
    r.purchase.op = "bet";
    // The text shown to the player spells out the 2 instead of being built from this number, so
    // the two constants have to change together.
    r.purchase.minimum = t::kMinimumTicket;
    r.purchase.minimumText = t::kMinimumBet;
    r.purchase.expiredWord = t::kExpired;
    r.acceptedText = t::kAccepted;
    r.timeFixAfterPrint = true;
    r.placeBetsSound = t::kPlaceBetsSound;
    r.ticketSound = t::kTicketSound;
    r.restartOpenText = t::kPlaceBets;
    r.messageLine = "card52_info_txt";
    r.exits = {{"close_card52", stage::Event::Press}, {"close_card52_small", stage::Event::Press}};
    r.exitKey = "close_card52_fn";
    r.printToggle = {.control = "card52_print_enable_btn",
                     .handlerKey = "card52_print_enable_fn",
                     .armed = Armed::Visit,
                     .session = true};
    r.autoClaimToggle = {.control = "card52_autoclaim_enable_btn", .handlerKey = "card52_claim_enable_fn"};
    r.claimBox = {.field = "card52Claim_txt",
                  .button = "card52_Claim_btn",
                  .handlerKey = "card52_winclaim_fn",
                  .armed = Armed::WithBoard,
                  .sound = t::kSelectSound};
    r.infoButton = {.control = "card52_info_btn",
                    .withBoard = common::InfoOpener::HistoryAsLeft,
                    .withBoardKey = "display_card52_info_popup_fn"};
    r.names = {.winReceived = "card52_win_recieved",
               .rotationWait = "card52_rotation_wait",
               .fetchBudget = "access_card52_win_value_count",
               .waitTimer = "card52_win_wait",
               .buyInFlight = "card52_buy_send",
               .bettingOpen = "card52_bettingOpen"};
    // Filled by position, so the order must follow the struct's fields. The same layout also
    // travels inside the page rules; both copies come from c52InfoLayout() and therefore agree.
    r.info = {c52InfoLayout(), c52InfoRules(), c52AfterSaleRules(), "card52", true};
    return r;
}

shell::InfoPageLayout c52InfoLayout() {
    shell::InfoPageLayout l;
    l.page = "card52_info_page";
    l.betDetailsWindow = "card52_betdetails_window";
    l.rulesPose = 8;
    l.resultKeys = {"card52result_drawTime", "card52result_result"};
    l.historyKeys = {"card52_history_TicketID", "card52history_id",     "card52history_play",
                     "card52_history_Win",      "card52_history_Claim", "card52_historyresult",
                     "card52_history_draw_Time", "card52_history_Ticket_Time"};
    l.reportKeys = {"card52_report_date1", "card52_report_date2", "card52_report_sale",
                    "card52_report_win",   "card52_report_comi",  "card52_report_ntp"};
    l.betDetailsKeys = {"card52_betposition", "card52_betamount"};
    l.pageGrids = {shell::GridText::Format1, shell::GridText::Format2};
    l.betDetailsGrid = {shell::GridText::Format1, shell::GridText::Format2};
    l.pickHandlers = {"card52_findDate", "find_card52summary_Datee", "find_card52summary_Datee1", "card52_findDatee",
                      "card52_findDatee1"};
    return l;
}

std::string c52ResultText(const core::Json& result, const core::Json& bonus, bool blankBeforeX) {
    const std::string sent = core::toText(result).value_or("");
    // Leaving here keeps an empty result from showing as a lone dash with a bonus behind it.
    if (sent.empty()) return "";
    std::string label = sent;
    // Result 9 with bonus 3 becomes "10H - 3X", or "10H - 3 X" with the blank. A result of 60 is a
    // number but no card, so its own text stays in front: "60 - 3X".
    if (auto code = core::toNumber(result); code && isCardCode(*code))
        label = t::cardLabel(static_cast<int>(*code));
    return label + " - " + core::toText(bonus).value_or("") + (blankBeforeX ? " X" : "X");
}

common::InfoPageRules c52InfoRules() {
    common::InfoPageRules r;
    r.gameId = t::kGameId;
    r.layout = c52InfoLayout();
    r.resultDateSeparator = "/";
    r.summaryShape = common::SummaryShape::Records;
    r.bonusKey = "double_bonus";
    // Two small wrappers fix the blank for the two lists, so that both go through one formatter
    // and cannot drift apart in anything else.
    r.resultText = [](const core::Json& result, const core::Json& bonus) {
        return c52ResultText(result, bonus, false);
    };
    r.historyResultText = [](const core::Json& result, const core::Json& bonus) {
        return c52ResultText(result, bonus, true);
    };
    r.unclaimedMarkers = {"No"};
    r.closeText = "place Your Bets";
    r.claimCancelFollowBoard = true;
    r.resultTabEmptiesGrid = true;
    r.loadValuesAtSetUp = true;
    r.datesAtSetUp = true;
    r.resultTabLists = true;
    r.historyTabKeepsDates = true;
    r.resultPage = t::kResultPage;
    r.sounds = {.opener = t::kClickSound,
                .tab = t::kSelectSound,
                .view = t::kSelectSound,
                .ticketButton = t::kSelectSound,
                .reportPrint = t::kTicketSound};
    return r;
}

common::AfterSaleRules c52AfterSaleRules() {
    common::AfterSaleRules r;
    r.gameId = t::kGameId;
    r.takeBalanceKey = "credit";
    r.claimAllBalanceKey = "credit";
    r.cancelBalanceKey = "credit";
    r.takeIdBeforeDev = false;
    const std::string added = "Win Added Successfully";
    r.claimOk = {added, added, std::nullopt, t::kTicketSound};
    r.claimRefused = {true, true, false};
    r.claimAllOk = {added, added, std::nullopt};
    r.claimAllRefused = {true, true, false};
    // A std::nullopt entry carries no text at all, which is not the same as an empty text.
    r.cancelOk = {std::nullopt, "Ticket Cancelled Successfully", std::nullopt, t::kTicketSound};
    r.cancelFailed = {"Ticket Cancel failed.", "Ticket Cancel failed.", std::nullopt};
    r.reprintOk = {std::nullopt, "Ticket Reprinted Successfully", std::nullopt};
    r.reprintFailed = {std::nullopt, "Ticket Reprint Cancelled", std::nullopt};
    r.noTicketText = "Specify your ticket id";
    // The details field tells the two requests apart: 0 for a reprint, 1 for the bet details.
    r.reprintFields = {{"details", "0"}};
    r.detailsFields = {{"details", "1"}};
    r.reprintClearsMessage = true;
    r.detailsClearsMessage = true;
    r.claimPageErrorEndsHandling = true;
    r.detailsSound = t::kSelectSound;
    // These two keys also stand in betDetailsKeys of c52InfoLayout(), and the two places have to
    // agree.
    r.betPositionKey = "card52_betposition";
    r.betAmountKey = "card52_betamount";
    return r;
}

std::vector<std::pair<std::string, std::string>> c52DetailRows(const core::Json& reply) {
    std::vector<std::pair<std::string, std::string>> rows;
    // The items are walked in sequence and only filtered, so the rows keep the order of the
    // labels. A reply without any counting stake gives an empty list.
    for (const auto& item : common::stakeItems(reply, "bet_values", t::cardLabels()))
        if (common::stakeCounts(item.stake)) rows.emplace_back(item.label, common::stakeText(item.stake));
    return rows;
}

bool c52HistoryListFits(const core::Json& list) {
    // Without the array test, a value that is no list could pass on its size alone. An empty list
    // fits, 20 entries fit, 21 do not.
    return list.is_array() && list.size() <= static_cast<std::size_t>(t::kHistoryCells);
}

bool c52HistoryReadable(const core::Json& list) {
    // The size and type check comes first, so the loop below walks a real list of at most 20
    // entries.
    if (!c52HistoryListFits(list)) return false;
    for (const auto& e : list) {
        // Null and empty text mean a cell with nothing to show. They pass here, ahead of the
        // number test that would refuse them.
        if (e.is_null() || (e.is_string() && e.get<std::string>().empty())) continue;
        auto code = core::toNumber(e);
        // One entry that is no card refuses the whole list. Cards52Game::renderHistoryCell()
        // relies on this: it turns a code into a pose with code + 1 and makes no range check of
        // its own.
        if (!code || !isCardCode(*code)) return false;
    }
    return true;
}

}  // namespace games::cards_52
