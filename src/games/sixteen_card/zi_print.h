#pragma once
// Zevivav Izez's printouts: the literal layouts of its purchase, cancel and
// claim tickets and of its sales report, built from the server's replies.
#include <string>

#include "core/json.h"
#include "games/common/printouts.h"

namespace games::sixteen_card {

// The purchase ticket of a bet reply (stakes in bet_details) or a reprint
// reply (stakes in bet_values), with the draw on screen.
common::Printout ziPurchaseTicketOf(const core::Json& reply, const std::string& stakesKey, const std::string& agent,
                                    double drawNumber);
common::Printout ziCancelTicketOf(const core::Json& cancelReply, const std::string& agent);
// Seven lines and the ticket id in a box under them.
common::Printout ziClaimTicketOf(const core::Json& takeReply, const std::string& agent);
common::Printout ziSalesReport(const common::SalesReportValues& values);

}  // namespace games::sixteen_card
