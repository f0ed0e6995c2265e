#!/usr/bin/env bash
# Builds the fuzz targets (build-fuzz/, preset "fuzz") and runs every one of
# them side by side for a fixed time (FUZZ_SECONDS, default 60), each from a
# copy of its seed corpus in tests/fuzz/corpus/<target>/ (the reply targets
# with the tokens of tests/fuzz/replies.dict). Exit status 1 when
# any target found something: its log and the input that did it are under
# build-fuzz/smoke/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzz_targets

out=build-fuzz/smoke
rm -rf "$out"
targets=()
pids=()
for seeds in tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  binary=build-fuzz/tests/fuzz/fuzz_$target
  [ -x "$binary" ] || { echo "fuzz: no target $binary for the corpus $seeds" >&2; exit 1; }
  mkdir -p "$out/$target/corpus"
  dict=()
  [[ $target == *_reply ]] && dict=(-dict=tests/fuzz/replies.dict)
  # A UBSan report stops the run (and counts as a finding) like an ASan one.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$binary" "${dict[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$out/$target/" "$out/$target/corpus" "$seeds" >"$out/$target/log" 2>&1 &
  targets+=("$target")
  pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/${targets[$i]}/log")
    echo "fuzz: ${targets[$i]}: ${runs:-?} inputs, nothing found"
  else
    failed=1
    echo "fuzz: ${targets[$i]} found something (build-fuzz/smoke/${targets[$i]}/):" >&2
    grep -E -A30 'ERROR|runtime error|fuzz finding' "$out/${targets[$i]}/log" | head -60 >&2 || tail -40 "$out/${targets[$i]}/log" >&2
  fi
done
exit "$failed"
