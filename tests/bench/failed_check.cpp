/*
 * Puts a listener on gtest's global list that turns the first failed assertion into the end of the
 * process, passing its place and message to the caller's function on the way.
 */
#include "failed_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace bench {

namespace {

class FailedCheckEndsRun : public testing::EmptyTestEventListener {
public:
    explicit FailedCheckEndsRun(std::function<void(const std::string&)> stop) : stop_(std::move(stop)) {}
    void OnTestPartResult(const testing::TestPartResult& r) override {
        if (!r.failed()) return;
        stop_(std::string(r.file_name() ? r.file_name() : "?") + ":" + std::to_string(r.line_number()) + ": " +
              r.message());
        // _Exit flushes no stream itself, so all of them are flushed here.
        std::fflush(nullptr);
        std::_Exit(1);
    }

private:
    std::function<void(const std::string&)> stop_;
};

}  // namespace

void endRunOnFailedCheck(std::function<void(const std::string&)> stop) {
    // (The listeners own it.)
    testing::UnitTest::GetInstance()->listeners().Append(new FailedCheckEndsRun(std::move(stop)));
}

}  // namespace bench
