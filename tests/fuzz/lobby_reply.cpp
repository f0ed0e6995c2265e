// The lobby's replies: its balance refresh, and the change of password.
#include "fuzz_terminal.h"

// Logs in with a fixed good reply, then gives the fuzzer's body to the balance request that
// follows, or to a password change made from the lobby. Two more virtual seconds with good replies
// let the terminal use what the body left behind.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Picked in = fuzz::pick(data, size, 2);
    fuzz::Terminal t;
    t.type("username_txt", "counter1");
    t.type("password_txt", "secret");
    t.tap("submit_btn");
    t.answer("login", R"({"status":true,"version":"4.0","uid":17,"credit":1000,"api_token":"tok","name":"a",)"
                      R"("stocke":"s","welcome_message":"w"})");
    if (in.variant == 0) {
        if (!t.answer("credit", in.body)) fuzz::finding("the lobby asked for no balance");
    } else {
        // The balance is answered properly first, so the password reply is the fuzzed one.
        t.answer("credit", R"({"status":true,"credit":1000})");
        t.tap("changePwd");
        t.type("changePwd_bg.crntpassword", "secret");
        t.type("changePwd_bg.newpassword", "fresh1");
        t.type("changePwd_bg.confirmpassword", "fresh1");
        t.tap("changePwd_bg.changepassword_btn");
        if (!t.answer("changepassword", in.body)) fuzz::finding("no change of password went out");
    }
    t.runOn(2000);
    return 0;
}
