// The result fetch's reply, before the clock ends and while the wheel waits.
#include "fuzz_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Picked in = fuzz::pick(data, size, 2);
    fuzz::Terminal t;
    t.enterGame(84);
    t.advance(in.variant == 0 ? 1000 : 6000);
    if (!t.answer("win", in.body)) fuzz::finding("no result was asked");
    t.expectMoving();
    return 0;
}
