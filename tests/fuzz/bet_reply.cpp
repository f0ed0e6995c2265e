// The purchase's reply: the buy button with printing off and on, and the
// automatic purchase at the close of betting.
#include "fuzz_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Picked in = fuzz::pick(data, size, 3);
    fuzz::Terminal t;
    t.enterGame(in.variant == 2 ? 78 : 10);
    t.tap("fortune_coin_5");
    t.tap("fortune_bet3");
    t.tap("fortune_bet7");
    if (in.variant == 1) t.tap("fortune_print_enable_btn");
    if (in.variant == 2) t.advance(2000);
    else t.tap("buy_btn");
    if (!t.answer("bet", in.body)) fuzz::finding("no purchase went out");
    t.expectMoving();
    return 0;
}
