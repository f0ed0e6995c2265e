#pragma once
// Vidada Zuradi's printouts: the literal layouts of its purchase, cancel and
// claim tickets and of its sales report, and the routines that print them
// from the server's replies.
#include <string>

#include "core/json.h"
#include "games/common/print_engine.h"
#include "games/common/printouts.h"

namespace games::single_chance {

const common::PurchaseTicketLayout& scPurchaseLayout();
const common::CancelTicketLayout& scCancelLayout();
const common::ClaimTicketLayout& scClaimLayout();
const common::SalesReportLayout& scReportLayout();

// The printouts from their values. stakes: the ten stakes, place i the
// stake on digit i (play_details).
common::Printout scPurchaseTicket(const std::string& agent, double drawNumber, const core::Json& stakes,
                                  const std::string& drawTime, const std::string& ticketTime, double total);
common::Printout scCancelTicket(const std::string& agent, const std::string& drawTime,
                                const std::string& cancelTime, const std::string& ticketTime, double total);
common::Printout scClaimTicket(const std::string& agent, const std::string& ticketId, double win,
                               const std::string& drawTime, const std::string& ticketTime);
common::Printout scSalesReport(const std::string& agent, const std::string& from, const std::string& to,
                               double sale, double win, double commission, double ntp);

// From a reply: the purchase ticket of a bet or reprint reply (unique_id,
// play_details, draw_time, bet_time, total_bet), the cancel ticket of a
// cancelbet reply (unique_id, draw_time, cancel_time, ticket_time,
// total_bet), the claim ticket of a take reply (unique_id, total_won,
// draw_time, bet_time). Missing keys read as empty text or 0.
common::Printout scPurchaseTicketOf(const core::Json& reply, const std::string& agent, double drawNumber);
common::Printout scCancelTicketOf(const core::Json& reply, const std::string& agent);
common::Printout scClaimTicketOf(const core::Json& reply, const std::string& agent);

}  // namespace games::single_chance
