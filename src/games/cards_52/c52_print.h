#pragma once
// Dizur-idi Zoza's printouts ("52 Card"): the literal layouts of its
// purchase, cancel and claim tickets and of its sales report, and the
// routines that make them from the server's replies.
#include <string>

#include "core/json.h"
#include "games/common/print_engine.h"
#include "games/common/printouts.h"

namespace games::cards_52 {

const common::PurchaseTicketLayout& c52PurchaseLayout();
const common::CancelTicketLayout& c52CancelLayout();
const common::ClaimTicketLayout& c52ClaimLayout();
const common::SalesReportLayout& c52ReportLayout();

// The purchase ticket of a bet reply (stakes at bet_details) or of a
// reprint reply (stakes at bet_values), with draw_time, bet_time and
// total_bet, and the draw on screen now. Missing keys read as empty text or 0.
common::Printout c52PurchaseTicketOf(const core::Json& reply, const std::string& stakesKey,
                                     const std::string& agent, double drawNumber);
// The cancel ticket of a cancelbet reply, the claim ticket of a take reply.
common::Printout c52CancelTicketOf(const core::Json& reply, const std::string& agent);
common::Printout c52ClaimTicketOf(const core::Json& reply, const std::string& agent);
common::Printout c52SalesReport(const common::SalesReportValues& values);

}  // namespace games::cards_52
