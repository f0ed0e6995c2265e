#pragma once
// The end-to-end driver's checks (gtest's assertions) in a benchmark's
// program, which runs no test: a failed one ends the run there.
#include <functional>
#include <string>

namespace bench {

// From now on a check that fails anywhere in the process (a tap on what
// would do nothing, typing that did not take) calls stop with its place and
// words (to tell them and stop what the run started), then ends the process
// with status 1, its output flushed; no destructor runs (gtest holds a lock
// of its own meanwhile, which its teardown would find held). Outside a
// test the check alone would print them and return from its function, and
// the run would go on from another screen than the one it measures.
void endRunOnFailedCheck(std::function<void(const std::string&)> stop);

}  // namespace bench
