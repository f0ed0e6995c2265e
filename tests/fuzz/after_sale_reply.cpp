// The after-sale replies: claim (the claim box), claim all, cancel, reprint
// and bet details (from the ticket history).
#include "fuzz_terminal.h"

namespace {

// A ticket history of two tickets, the second a win not yet claimed.
const char* const kHistory =
    R"({"status":true,"game_id":["4411000001","4411000002"],"game_play":[4411,4410],"play":[10,4],)"
    R"("win":[0,36],"claim":["No","No"],"result":[3,2],"double_bonus":[1,1],)"
    R"("draw_time":["2026-03-05 10:01:30","2026-03-05 10:00:00"],)"
    R"("ticket_time":["2026-03-05 10:01:02","2026-03-05 09:59:40"]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Picked in = fuzz::pick(data, size, 6);
    fuzz::Terminal t;
    t.enterGame(10);
    if (in.variant == 5) t.tap("fortune_print_enable_btn");
    const char* op = "take";
    if (in.variant == 0) {
        t.type("claim_txt", "4411000002");
        t.tap("claim_btn");
    } else {
        const std::string h = "fortune_info_page.info_gamehistory.";
        t.tap("fortune_info_btn");
        t.answer("gamesummary", kHistory);
        t.select(h + "history_grid", 1);
        const char* const buttons[] = {"", "allClaim", "cancel", "reprint", "details_btn", "reprint"};
        const char* const ops[] = {"", "claimall", "cancelbet", "reprint", "reprint", "reprint"};
        t.tap(h + buttons[in.variant]);
        op = ops[in.variant];
    }
    if (!t.answer(op, in.body)) fuzz::finding(std::string("no ") + op + " went out");
    t.expectMoving();
    return 0;
}
