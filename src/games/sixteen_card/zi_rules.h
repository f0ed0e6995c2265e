#pragma once
// Zevivav Izez's rules table for the ticket frame: its place in the lobby,
// its clock, its requests, texts, sounds and controls, its board, its
// information page and after-sale rules, and its labels.
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "games/common/card_board.h"
#include "games/common/ticket_game.h"

namespace games::sixteen_card {

common::GameIdentity ziIdentity();
common::RoundClockRules ziClockRules();
common::TicketRules ziTicketRules();
common::CardBoardRules ziBoardRules();

// The sixteen cards' result codes in board order.
const common::CardTable& cardTable();
// The label of a result code ("AH" for 1, "KC" for 52), empty for every
// other number.
std::string labelOfCode(double code);
// The sixteen labels in board order (the ticket's slots).
const std::vector<std::string>& slotLabels();

// The information page's result texts: the label of the whole result, or of
// the number of its first two characters (the ticket list), " - ", the
// bonus and "X"; empty for an empty result.
std::string resultListText(const core::Json& result, const core::Json& bonus);
std::string historyResultText(const core::Json& result, const core::Json& bonus);
// The bet-details rows of a reprint reply: label and stake of each slot of
// bet_values whose stake is not 0.
std::vector<std::pair<std::string, std::string>> ziDetailRows(const core::Json& reprintReply);

}  // namespace games::sixteen_card
