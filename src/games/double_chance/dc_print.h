#pragma once
// Double Chance's printouts: the literal layouts of its purchase, cancel and
// claim tickets and of its sales report, and the routines that print them
// from the server's replies.
#include <string>

#include "core/json.h"
#include "games/common/print_engine.h"
#include "games/common/printouts.h"

namespace games::double_chance {

const common::PurchaseTicketLayout& dcPurchaseLayout();
const common::CancelTicketLayout& dcCancelLayout();
const common::ClaimTicketLayout& dcClaimLayout();
const common::SalesReportLayout& dcReportLayout();

// The sales report of the totals loaded last.
common::Printout dcSalesReport(const std::string& agent, const std::string& from, const std::string& to,
                               double sale, double win, double commission, double ntp);

// From a reply: the purchase ticket (the three stake lists, each under its
// heading when one of its stakes is not 0, two items a line with one line
// counter across the three) of a bet reply (bet_andar, bet_bahar,
// bet_double) or of a reprint reply (single_bets_andar, single_bets_bahar,
// double_bets), with draw_time, bet_time and total_bet; the cancel ticket
// of a cancelbet reply (draw_time, cancel_time, ticket_time, total_bet);
// the claim ticket of a take reply (unique_id, total_won, draw_time,
// bet_time). Missing keys read as empty text, 0 or no stakes.
common::Printout dcPurchaseTicketOf(const core::Json& betReply, const std::string& agent, double drawNumber);
common::Printout dcReprintTicketOf(const core::Json& reprintReply, const std::string& agent, double drawNumber);
common::Printout dcCancelTicketOf(const core::Json& reply, const std::string& agent);
common::Printout dcClaimTicketOf(const core::Json& reply, const std::string& agent);

}  // namespace games::double_chance
