// The information page's lists: the ticket history (all, and unclaimed), the
// results of a day and the sales report.
#include "fuzz_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Picked in = fuzz::pick(data, size, 4);
    fuzz::Terminal t;
    t.enterGame(10);
    const std::string p = "fortune_info_page.";
    t.tap("fortune_info_btn");
    const char* op = "gamesummary";
    switch (in.variant) {
        case 0: break;
        case 1:
            t.answer("gamesummary", R"({"status":false,"msg":"No data found"})");
            t.tap(p + "info_gamehistory.unclaimed");
            break;
        case 2:
            t.tap(p + "result_btn");
            t.tap(p + "info_result.view_result");
            op = "drawtime";
            break;
        default:
            t.tap(p + "report_btn");
            t.tap(p + "info_report.view_result");
            op = "report";
            break;
    }
    if (!t.answer(op, in.body)) fuzz::finding(std::string("no ") + op + " went out");
    // A list that came in is used: a row picked, the report printed.
    t.select(p + "info_gamehistory.history_grid", 0);
    t.tap(p + "info_gamehistory.details_btn");
    t.tap(p + "info_report.reportPrint");
    t.expectMoving();
    return 0;
}
