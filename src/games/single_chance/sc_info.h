#pragma once
// Vidada Zuradi's information page, after-sale operations and claim box:
// the game's literal tables for the shared mechanisms, and their wiring to
// the game screen.
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "games/common/after_sale.h"
#include "games/common/info_page.h"
#include "shell/info_panels.h"

namespace shell { class FieldRegistry; }

namespace games::single_chance {

class SingleChanceGame;

// The game's tables.
shell::InfoPageLayout scInfoLayout();
common::InfoPageRules scInfoRules();
common::AfterSaleRules scAfterSaleRules();
// The bet-details rows of a reprint reply: "Singles : " and the digit, with
// the stake as text, for each digit 0-9 whose play_details stake is not 0.
std::vector<std::pair<std::string, std::string>> scDetailRows(const core::Json& reprintReply);

// ---- wiring (called by the game)
// Once, from buildControls: the page and the bet-details window on screen 3.
void buildInfoControls(SingleChanceGame& game);
// Every entry, after the entry state is set: page and window hidden,
// columns and styles, lists emptied, every handler attached, the claim box
// and the info button armed.
void setupInfo(SingleChanceGame& game);
// BoardOpen (true) / BoardClose (false): the history panel's claim and
// cancel, the info button fortune_info_btn and the claim box claim_btn.
void armInfoBetting(SingleChanceGame& game, bool open);
// The CalendarTeardown of the game's exit.
void removeCalendars(SingleChanceGame& game);
// fortune_result_time, fortune_result_result, fortune_history_id, ...
void registerInfoFields(SingleChanceGame& game, shell::FieldRegistry& fields);

// The shared mechanisms of a game (valid after buildInfoControls).
common::InfoPage& infoPage(SingleChanceGame& game);
common::AfterSale& afterSale(SingleChanceGame& game);

}  // namespace games::single_chance
