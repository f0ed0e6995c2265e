// A check that fails in a benchmark's program ends the run at once, with its
// words: it prints "ended by: WORDS" and the process ends with status 1;
// "went on" (what comes after the check) is never printed. Run by ctest,
// which reads that output and the status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "failed_check.h"

namespace {

// As the driver's typing checks what it typed: the assertion returns from
// the function when it fails.
void typeAndCheck() {
    const std::string typed = "dem";
    ASSERT_EQ(typed, "demo") << "typing into username_txt";
    std::printf("went on\n");
}

}  // namespace

int main() {
    bench::endRunOnFailedCheck([](const std::string& why) { std::printf("ended by: %s\n", why.c_str()); });
    typeAndCheck();
    std::printf("went on\n");
    return 0;
}
