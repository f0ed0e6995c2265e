#pragma once
// Double Chance's rules table for the ticket frame: its place in the lobby,
// its clock, its requests, texts, sounds and controls, its information page
// and its after-sale operations.
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "games/common/after_sale.h"
#include "games/common/info_page.h"
#include "games/common/ticket_game.h"
#include "shell/info_panels.h"

namespace games::double_chance {

common::GameIdentity dcIdentity();
common::RoundClockRules dcClockRules();
common::TicketRules dcTicketRules();

shell::InfoPageLayout dcInfoLayout();
common::InfoPageRules dcInfoRules();
common::AfterSaleRules dcAfterSaleRules();

// The result tab's text of one draw: the number with two digits, "-", the
// bonus and "X" (07-2X); empty while the draw has no result.
std::string dcResultText(const core::Json& result, const core::Json& bonus);
// The bet-details rows of a reprint reply, for each stake that is not 0:
// "Andar : " and the digit, "Bahar : " and the digit, "Doubles : " and the
// number without a leading zero; the stake as text beside it.
std::vector<std::pair<std::string, std::string>> dcDetailRows(const core::Json& reprintReply);

}  // namespace games::double_chance
