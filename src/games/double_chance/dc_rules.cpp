/*
 * Describes Double Chance to the common game code as data: its identity, clock, ticket purchase
 * and result rules, information page and after-sale actions. Most functions start from a default
 * rule set and override what this game needs, so a field not set here keeps the common default.
 * dcTicketRules gathers the page and after-sale rules into its own result. Two functions do real
 * work, formatting a drawn result and listing a ticket's stakes.
 */
#include "games/double_chance/dc_rules.h"

#include "core/dates.h"
#include "games/common/printouts.h"
#include "games/double_chance/dc_table.h"

namespace games::double_chance {

namespace t = table;

common::GameIdentity dcIdentity() {
    // Designated initialisers must follow the order in which the struct declares its fields;
    // reordering them breaks the build.
    return {.screen = t::kScreen, .serverGameId = t::kGameId, .lobbyButton = t::kLobbyButton, .title = t::kTitle};
}

common::RoundClockRules dcClockRules() {
    return {.lengthKey = "game_time",
            .goneKey = "time",
            .seconds = {.openSeconds = t::kOpenSeconds,
                        .closeSecond = t::kCloseSecond,
                        .resultSecond = t::kResultSecond,
                        .timeFixSeconds = {t::kTimeFixSecond},
                        .timeFixWholeMinutes = true},
            .clockField = "double_chance_timer",
            .timeLeftField = "double_time_left",
            .timeRemainingField = "double_time_remaining"};
}

common::TicketRules dcTicketRules() {
    using common::Armed;
    common::TicketRules r;
    // The close second: the board closes, "No more bets." is called, then
    // what still stands on the board is bought.
    r.closeOrder = {common::CloseStep::CloseBoard, common::CloseStep::Announce, common::CloseStep::AutoBuy};
    r.result.op = "win";
    r.result.budget = t::kResultBudget;
    r.result.failWord = t::kFailWord;
    // Any other reply asks again a second later, as "wait" does.
    r.result.closeOnOther = false;
    r.result.retryOnOther = true;
    r.purchase.op = "bet";
    r.purchase.minimum = t::kMinimumTicket;
    r.purchase.minimumText = t::kMinimumBet;
    r.purchase.expiredWord = t::kExpired;
    r.acceptedText = t::kAccepted;
    r.timeFixAfterPrint = true;
    r.placeBetsSound = t::kPlaceBetsSound;
    r.ticketSound = t::kTicketSound;
    r.restartOpenText = t::kPlaceBets;
    // This and the control names below must match the strings buildScreen passes when it creates
    // the controls.
    r.messageLine = "double_info_txt";
    r.exits = {{"double_closeGame", stage::Event::Press}};
    r.exitKey = "closeFromDouble";
    r.printToggle = {.control = "triple_print_enable_btn", .handlerKey = "double_print_enable_fn", .armed = Armed::Visit};
    r.autoClaimToggle = {.control = "dbl_autoclaim_enable_btn", .handlerKey = "dbl_claim_enable_fn"};
    r.claimBox = {.field = "double_claim_txt",
                  .button = "double_claim_btn",
                  .handlerKey = "main_double_winclaim_fn",
                  .armed = Armed::Visit};
    // The button gets two openers under separate keys: the result tab at set-up and the history
    // tab with the board.
    r.infoButton = {.control = "double_info_btn",
                    .atSetUp = common::InfoOpener::ResultTab,
                    .atSetUpKey = "display_double_info_popup_fn",
                    .withBoard = common::InfoOpener::HistoryTab,
                    .withBoardKey = "display_info_double_gamehistory_fn"};
    r.names = {.winReceived = "double_win_recieved",
               .rotationWait = "double_game_rotation_wait",
               .fetchBudget = "access_double_win_value_count",
               .waitTimer = "double_win_wait",
               .buyInFlight = "double_buy_send",
               .bettingOpen = "double_bettingOpen"};
    // Filled by position. The layout goes in here and again inside dcInfoRules; both come from
    // dcInfoLayout, so an edit there reaches both.
    r.info = {dcInfoLayout(), dcInfoRules(), dcAfterSaleRules(), "double"};
    return r;
}

shell::InfoPageLayout dcInfoLayout() {
    shell::InfoPageLayout l;
    l.page = "double_info_page";
    l.betDetailsWindow = "double_betdetails_window";
    l.rulesPose = 3;
    l.resultKeys = {"doubleresult_drawTime", "doubleresult_result"};
    l.historyKeys = {"double_history_TicketID", "doublehistory_id",     "doublehistory_play",
                     "double_history_Win",      "double_history_Claim", "double_historyresult",
                     "double_history_draw_Time", "double_history_Ticket_Time"};
    l.reportKeys = {"double_report_date1", "double_report_date2", "double_report_sale",
                    "double_report_win",   "double_report_comi",  "double_report_ntp"};
    // dcAfterSaleRules repeats these two keys as betPositionKey and betAmountKey; change them
    // together.
    l.betDetailsKeys = {"double_betposition", "double_betamount"};
    l.pageGrids = {shell::GridText::Format2, shell::GridText::Format2};
    l.betDetailsGrid = {shell::GridText::Format2, shell::GridText::Format2};
    l.pickHandlers = {"double_findDate", "find_doublesummary_Datee", "find_doublesummary_Datee1", "double_findDatee",
                      "double_findDatee1"};
    return l;
}

// Writes a result as two digits, a dash and the bonus: 7 with bonus 2 gives "07-2X", and 42 with
// bonus 1 gives "42-1X". An empty or unreadable result gives empty text whatever the bonus is,
// while a missing bonus still leaves the dash and the X.
std::string dcResultText(const core::Json& result, const core::Json& bonus) {
    const std::string r = core::toText(result).value_or("");
    if (r.empty()) return "";
    const auto n = core::toNumber(result);
    // n is tested before it is read, so a result that has text but no numeric value is shown
    // without the added zero.
    return (n && *n < 10 ? "0" : "") + r + "-" + core::toText(bonus).value_or("") + "X";
}

common::InfoPageRules dcInfoRules() {
    common::InfoPageRules r;
    r.gameId = t::kGameId;
    r.layout = dcInfoLayout();
    r.resultDateSeparator = "/";
    r.summaryShape = common::SummaryShape::Records;
    r.bonusKey = "double_bonus";
    // The result text uses this game's own two-digit form, while the history text uses the common
    // formatter, so changing dcResultText leaves the history as it is.
    r.resultText = dcResultText;
    r.historyResultText = common::resultWithBonus;
    r.closeText = t::kCloseText;
    r.reprintHidesNotice = false;
    r.claimCancelFollowBoard = false;
    r.summaryClearsMessage = true;
    r.resultTabEmptiesGrid = true;
    return r;
}

common::AfterSaleRules dcAfterSaleRules() {
    common::AfterSaleRules r;
    r.gameId = t::kGameId;
    r.takeBalanceKey = "credit";
    r.claimAllBalanceKey = "credit";
    r.cancelBalanceKey = "credit";
    r.takeIdBeforeDev = true;
    r.claimOk = common::Tell::everywhere("Win Added Successfully");
    r.claimRefused = {true, true, true};
    r.claimAllOk = common::Tell::everywhere("Win Added Successfully");
    r.claimAllRefused = {true, true, true};
    r.cancelOk = common::Tell::onPage("Ticket Cancelled Successfully");
    r.cancelFailed = common::Tell::everywhere("Ticket Cancel failed.");
    r.reprintOk = common::Tell::onPage("Ticket Reprinted Successfully");
    r.reprintFailed = common::Tell::onPage("Ticket Reprint Cancelled");
    r.noTicketText = "Specify your ticket id";
    r.reprintPrintsAlways = false;
    r.reprintClearsMessage = true;
    r.detailsClearsMessage = false;
    r.claimPageErrorEndsHandling = false;
    r.betPositionKey = "double_betposition";
    r.betAmountKey = "double_betamount";
    return r;
}

// Lists the stakes of a ticket as pairs of position and amount, andar first, then bahar, then the
// numbers. With single_bets_andar as [0, 5], and stakeCounts passing just the 5, the one andar row
// is "Andar : 1" with the text of 5.
std::vector<std::pair<std::string, std::string>> dcDetailRows(const core::Json& reply) {
    std::vector<std::pair<std::string, std::string>> rows;
    // count is an upper limit: a shorter list ends early and entries beyond it are ignored. A key
    // that is absent or holds no array adds no rows, and the next list is still read.
    auto add = [&](const char* key, const std::string& label, std::size_t count) {
        if (!reply.is_object()) return;
        auto it = reply.find(key);
        if (it == reply.end() || !it->is_array()) return;
        for (std::size_t i = 0; i < count && i < it->size(); ++i)
            if (common::stakeCounts((*it)[i])) rows.emplace_back(label + std::to_string(i), common::stakeText((*it)[i]));
    };
    add("single_bets_andar", "Andar : ", 10);
    add("single_bets_bahar", "Bahar : ", 10);
    // The index is written without a leading zero, so number 7 reads "Doubles : 7" here, unlike
    // the two-digit labels on the printed ticket.
    add("double_bets", "Doubles : ", 100);
    return rows;
}

}  // namespace games::double_chance
