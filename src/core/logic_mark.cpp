/*
 * Counts in one process-wide atomic, relaxed because it orders no other memory.
 */
#include "core/logic_mark.h"

#include <atomic>

namespace core {

namespace {
std::atomic<std::uint64_t> runs{0};
}  // namespace

std::uint64_t logicRuns() { return runs.load(std::memory_order_relaxed); }

void logicRan() { runs.fetch_add(1, std::memory_order_relaxed); }

}  // namespace core
