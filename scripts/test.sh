#!/usr/bin/env bash
# Builds and runs every test: the whole suite (build/), the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer, stopping at the first
# error (build-asan/), and a short run of every fuzz target (build-fuzz/,
# tests/fuzz/smoke.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

scripts/build.sh
ctest --preset default

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan

tests/fuzz/smoke.sh
