// The time fix's reply, at the whole minute and at 30 s.
#include "fuzz_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Picked in = fuzz::pick(data, size, 2);
    fuzz::Terminal t;
    t.enterGame(in.variant == 0 ? 25 : 55);
    t.advance(5000);
    if (!t.answer("time", in.body)) fuzz::finding("no time fix was asked");
    t.expectMoving();
    return 0;
}
