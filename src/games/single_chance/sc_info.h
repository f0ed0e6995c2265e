#pragma once
// Vidada Zuradi's information page and after-sale operations: the game's
// tables for the frame's page and operations.
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "games/common/after_sale.h"
#include "games/common/info_page.h"
#include "shell/info_panels.h"

namespace games::single_chance {

// The game's tables.
shell::InfoPageLayout scInfoLayout();
common::InfoPageRules scInfoRules();
common::AfterSaleRules scAfterSaleRules();
// The bet-details rows of a reprint reply: "Singles : " and the digit, with
// the stake as text, for each digit 0-9 whose play_details stake is not 0.
std::vector<std::pair<std::string, std::string>> scDetailRows(const core::Json& reprintReply);

}  // namespace games::single_chance
