/*
 * Fills the settings structs that shape the information page and the after-sale operations, and
 * turns the stakes of a reply into labelled rows. The three settings functions build a new value
 * on each call and keep no state, so a changed copy affects nobody else. scInfoRules takes its
 * layout from scInfoLayout, so a page key changed there reaches both. scDetailRows stands apart
 * and depends only on the reply it is given.
 */
#include "games/single_chance/sc_info.h"

#include "core/dates.h"
#include "games/common/printouts.h"
#include "games/single_chance/sc_table.h"

namespace games::single_chance {

shell::InfoPageLayout scInfoLayout() {
    shell::InfoPageLayout l;
    l.page = "fortune_info_page";
    l.betDetailsWindow = "fortune_betdetails_window";
    l.rulesPose = 2;
    l.resultKeys = {"result_drawTime", "result_result"};
    l.historyKeys = {"history_TicketID", "history_id",     "history_play",      "history_Win",
                     "history_Claim",    "history_result", "history_draw_Time", "history_Ticket_Time"};
    l.reportKeys = {"fortune_report_date1", "fortune_report_date2", "fortune_report_sale",
                    "fortune_report_win",   "fortune_report_comi",  "fortune_report_ntp"};
    l.betDetailsKeys = {"fortune_betposition", "fortune_betamount"};
    l.pageGrids = {shell::GridText::Format1, shell::GridText::Format1};
    l.betDetailsGrid = {shell::GridText::Format1, shell::GridText::Format1};
    l.pickHandlers = {"findDate1", "find_fortunesummary_Datee", "find_fortunesummary_Datee1", "findDatee",
                      "findDatee1"};
    return l;
}

common::InfoPageRules scInfoRules() {
    common::InfoPageRules r;
    r.gameId = table::kGameId;
    r.layout = scInfoLayout();
    r.resultDateSeparator = "-";
    r.summaryShape = common::SummaryShape::ParallelLists;
    r.bonusKey = "double_bonus";
    // Stores the function itself for later use; it is not called here.
    r.resultText = common::resultWithBonus;
    r.closeText = "Place Your Bets.";
    r.reprintHidesNotice = true;
    r.claimCancelFollowBoard = true;
    r.summaryClearsMessage = false;
    r.resultTabEmptiesGrid = false;
    return r;
}

common::AfterSaleRules scAfterSaleRules() {
    common::AfterSaleRules r;
    r.gameId = table::kGameId;
    // Claim-all has its balance under another key than take and cancel, so the three keys cannot
    // be merged into one.
    r.takeBalanceKey = "balance";
    r.claimAllBalanceKey = "credit";
    r.cancelBalanceKey = "balance";
    r.takeIdBeforeDev = false;
    r.claimOk = common::Tell::everywhere("Win Added Successfully");
    r.claimRefused = {true, true, true};
    r.claimAllOk = common::Tell::everywhere("Win Added Successfully");
    r.claimAllRefused = {true, true, true};
    r.cancelOk = common::Tell::onPage("Ticket Cancelled Successfully");
    r.cancelFailed = {"Ticket Cancel failed.", " Ticket Cancel failed.", "Ticket Cancel failed."};
    r.reprintOk = common::Tell::onPage("Ticket Reprinted Successfully");
    r.reprintFailed = common::Tell::onPage(" Ticket Reprint failed !");
    r.noTicketText = "Specify your ticket id";
    r.reprintPrintsAlways = true;
    r.reprintClearsMessage = false;
    r.detailsClearsMessage = false;
    r.claimPageErrorEndsHandling = true;
    r.betPositionKey = "fortune_betposition";
    r.betAmountKey = "fortune_betamount";
    return r;
}

// The place in play_details is the digit: [0, 5, 0, 20] gives rows for "Singles : 1" and "Singles
// : 3". A missing or non-array play_details gives no rows, an array shorter than ten ends the loop
// early, and entries past the tenth are ignored.
std::vector<std::pair<std::string, std::string>> scDetailRows(const core::Json& reply) {
    std::vector<std::pair<std::string, std::string>> rows;
    auto it = reply.find("play_details");
    if (it == reply.end() || !it->is_array()) return rows;
    for (std::size_t d = 0; d < 10 && d < it->size(); ++d) {
        const auto& stake = (*it)[d];
        // Skips instead of stopping, so a later digit still gets its row under its own number.
        if (!common::stakeCounts(stake)) continue;
        rows.emplace_back("Singles : " + std::to_string(d), common::stakeText(stake));
    }
    return rows;
}

}  // namespace games::single_chance
