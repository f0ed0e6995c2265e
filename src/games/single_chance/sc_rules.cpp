/*
 * Describes the game to the ticket frame as data: identity, clock, ticket handling and the look of
 * stacked chips. Numbers and most texts come from the table namespace, while control names are
 * written here and must match those given in buildScreen. scTicketRules also gathers the
 * information-page and after-sale rules, so the frame receives them in one value. Each function
 * returns a new value and keeps no state.
 */
#include "games/single_chance/sc_rules.h"

#include "games/single_chance/sc_info.h"
#include "games/single_chance/sc_table.h"
#include "shell/terminal_app.h"

namespace games::single_chance {

namespace t = table;

common::GameIdentity scIdentity() {
    // Designated initialisers must follow the order in which the struct declares its members, so
    // these cannot be rearranged freely.
    return {.screen = t::kScreen, .serverGameId = t::kGameId, .lobbyButton = t::kLobbyButton, .title = t::kTitle};
}

common::RoundClockRules scClockRules() {
    return {.lengthKey = "game_time",
            .goneKey = "fortune_time",
            .seconds = {.openSeconds = t::kOpenSeconds,
                        .closeSecond = t::kCloseSecond,
                        .resultSecond = t::kResultSecond,
                        .timeFixSeconds = {t::kTimeFixSecond},
                        .timeFixWholeMinutes = true},
            .clockField = "fortuneTimer",
            .timeLeftField = "fortune_time_left",
            .timeRemainingField = "fortune_time_remaining"};
}

common::TicketRules scTicketRules() {
    using common::Armed;
    common::TicketRules r;
    // The close second: the automatic purchase, then the board closes and
    // "No More Bets." is called.
    r.closeOrder = {common::CloseStep::AutoBuy, common::CloseStep::CloseBoard, common::CloseStep::Announce};
    r.result.op = "win";
    r.result.budget = t::kResultBudget;
    r.result.failWord = t::kFailWord;
    r.purchase.op = "bet";
    r.purchase.minimum = t::kMinimumTicket;
    r.purchase.minimumText = t::kMinimumBet;
    r.purchase.expiredWord = t::kExpired;
    r.acceptedText = t::kAccepted;
    r.placeBetsSound = t::kPlaceBetsSound;
    r.ticketSound = t::kTicketSound;
    r.restartOpenText = t::kGameOver;
    r.messageLine = "fortune_info_txt";
    // The two exits react to different events: the first is a Button and uses Click, the second is
    // a Clip and uses Press.
    r.exits = {{"fortune_exit_btn", stage::Event::Click}, {"single_closeGame", stage::Event::Press}};
    r.exitKey = "closeFromSingle";
    r.printToggle = {.control = "fortune_print_enable_btn",
                     .handlerKey = "qrz_printEnableDisable_fn",
                     .armed = Armed::WithBoard};
    // Unlike the print toggle and the claim box, this sets no armed rule and keeps the struct's
    // default.
    r.autoClaimToggle = {.control = "qrz_autoclaim_enable_btn", .handlerKey = "qrz_claim_enable_fn"};
    r.claimBox = {.field = "claim_txt", .button = "claim_btn", .handlerKey = "qrz_mainWinClaim_fn",
                  .armed = Armed::WithBoard};
    r.infoButton = {.control = "fortune_info_btn",
                    .withBoard = common::InfoOpener::HistoryTab,
                    .withBoardKey = "display_info_gamehistory_fn"};
    r.names = {.winReceived = "fortune_win_recieved",
               .rotationWait = "fortune_game_rotation_wait",
               .fetchBudget = "qrz_accessWinValueCount",
               .waitTimer = "qrz_winWaitTimer",
               .buyInFlight = "fortune_buy_send",
               .bettingOpen = "qrz_bettingOpen"};
    // The layout is passed directly and again inside scInfoRules; both come from scInfoLayout and
    // therefore agree.
    r.info = {scInfoLayout(), scInfoRules(), scAfterSaleRules(), "fortune"};
    return r;
}

// Chips are listed from largest to smallest. A stake of 88 splits into 50, three of 10, 5 and 2,
// and the remaining 1 shows only in the text.
common::ChipStackLook scChipStack() {
    // No stacked chip for 20 and 1: 20 is two chips of 10, a remainder of 1
    // is text only.
    return {.chips = {{500, "qrzproCoin500", "single_chance/stack_500"},
                      {100, "qrzproCoin100", "single_chance/stack_100"},
                      {50, "qrzproCoin50", "single_chance/stack_50"},
                      {10, "qrzproCoin10", "single_chance/stack_10"},
                      {5, "qrzproCoin5", "single_chance/stack_5"},
                      {2, "qrzproCoin2", "single_chance/stack_2"}},
            .scale = 0.28,
            .unit = 5,  // screen units between two stacked chips
            .x = 56,
            .y = 86,
            .width = 200,
            .height = 120};
}

}  // namespace games::single_chance
