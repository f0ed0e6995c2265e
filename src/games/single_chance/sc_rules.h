#pragma once
// Vidada Zuradi's rules table for the ticket frame: its place in the lobby,
// its clock, its requests, texts, sounds and controls, and its chip stacks.
#include "games/common/board_view.h"
#include "games/common/ticket_game.h"

namespace games::single_chance {

common::GameIdentity scIdentity();
common::RoundClockRules scClockRules();
common::TicketRules scTicketRules();
common::ChipStackLook scChipStack();

}  // namespace games::single_chance
