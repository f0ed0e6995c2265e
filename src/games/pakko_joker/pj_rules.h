#pragma once
// Pakko Joker's rules table for the ticket frame: its place in the lobby,
// its clock, requests, texts, sounds and controls, its card board, its
// information page and after-sale operations, and its printouts.
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "games/common/card_board.h"
#include "games/common/printouts.h"
#include "games/common/ticket_game.h"

namespace games::pakko_joker {

common::GameIdentity pjIdentity();
common::RoundClockRules pjClockRules();
common::TicketRules pjTicketRules();
common::CardBoardRules pjBoardRules();
const common::CardTable& pjCards();

// "hearts J", "spade K", "diamond Q", "clubs J": the suit word (code / 10)
// and the rank letter (code % 10); an unknown part is empty.
std::string pjCardLabel(double code);
// The label of a ticket slot (the seven lines, then the twelve cards); ""
// for any other slot.
std::string pjSlotLabel(int slot);
const std::vector<std::string>& pjSlotLabels();
// The bet-details rows of a reprint reply: each slot of bet_values whose
// stake is not 0, with its label and the stake as text.
std::vector<std::pair<std::string, std::string>> pjDetailRows(const core::Json& reprintReply);

// The printouts: the purchase ticket (stakes at `stakesKey`: bet_details of
// a bet reply, bet_values of a reprint reply), the cancel and claim tickets
// and the sales report.
common::Printout pjPurchaseTicket(const core::Json& reply, const std::string& stakesKey, const std::string& agent,
                                  double drawNumber);
common::Printout pjCancelTicket(const core::Json& reply, const std::string& agent);
common::Printout pjClaimTicket(const core::Json& reply, const std::string& agent);
common::Printout pjSalesReport(const std::string& agent, const std::string& from, const std::string& to, double sale,
                               double win, double commission, double ntp);

}  // namespace games::pakko_joker
