// The login reply: whatever the server answers to a login.
#include "fuzz_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Terminal t;
    t.type("username_txt", "counter1");
    t.type("password_txt", "secret");
    t.tap("submit_btn");
    if (!t.answer("login", std::string(reinterpret_cast<const char*>(data), size)))
        fuzz::finding("no login request went out");
    t.runOn(2000);
    return 0;
}
