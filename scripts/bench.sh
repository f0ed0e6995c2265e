#!/usr/bin/env bash
# The benchmark (not part of scripts/test.sh: timings on a shared machine are
# noisy). Builds the terminal, the bare Qt app it is measured beside and the
# benchmark's programs, then runs them side by side on the offscreen platform
# at 1280x720 and prints every figure with its baseline, the ratio and the
# goal. Exits 1 when a goal is missed by more than the noise measured, 2 when
# a program failed. Options: --runs N (3) for the long runs, --pairs N (9)
# for the start-up pairs. It takes about twenty-five minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target \
  bench_runner bench_bare_view bench_terminal bench_terminal_start bench_sim_day terminal-sim game-server
exec build/tests/bench/bench_runner build "$@"
