#pragma once
// Dizur-idi Zoza's rules table for the ticket frame: its place in the
// lobby, its clock, its requests, texts, sounds and controls, its
// information page and its after-sale operations.
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "games/common/after_sale.h"
#include "games/common/info_page.h"
#include "games/common/ticket_game.h"
#include "shell/info_panels.h"

namespace games::cards_52 {

common::GameIdentity c52Identity();
common::RoundClockRules c52ClockRules();
common::TicketRules c52TicketRules();
shell::InfoPageLayout c52InfoLayout();
common::InfoPageRules c52InfoRules();
common::AfterSaleRules c52AfterSaleRules();

// A draw's result as the lists show it: the card's label, " - ", the bonus
// and "X" (the result grid) or " X" (the ticket grid); empty text when the
// result is empty. A result that is no card code shows as sent.
std::string c52ResultText(const core::Json& result, const core::Json& bonus, bool blankBeforeX);
// The bet-details rows of a reprint reply: the label and the stake of each
// card whose stake in bet_values is not 0, in board order.
std::vector<std::pair<std::string, std::string>> c52DetailRows(const core::Json& reprintReply);
// The history lists' check: at most one entry per cell of the strip, each
// a card code, empty text or null.
bool c52HistoryReadable(const core::Json& list);
// The bonus and time lists beside it: at most one entry per cell.
bool c52HistoryListFits(const core::Json& list);

}  // namespace games::cards_52
