#!/bin/sh
# A run of the benchmark's terminal side that fails once its game-server
# is up (a lobby button that does not exist) must leave no server behind.
# Every process it started carries a mark in its environment, found again
# in /proc once it exited.
set -u
bench=$1
mark="bench-run-$$-$(date +%s%N)"
BENCH_RUN_MARK=$mark QT_QPA_PLATFORM=offscreen "$bench" wheel No_Such_Button 85 nowhere 1 >/dev/null 2>&1
rc=$?
if [ "$rc" -ne 1 ]; then
    echo "the run ended with $rc, not as a failure"
    exit 1
fi
sleep 0.5
left=""
for env in /proc/[0-9]*/environ; do
    if tr '\0' '\n' <"$env" 2>/dev/null | grep -qx "BENCH_RUN_MARK=$mark"; then
        pid=${env#/proc/}
        left="$left ${pid%/environ}"
    fi
done
if [ -n "$left" ]; then
    echo "left running after the failed run:$left"
    for pid in $left; do kill "$pid" 2>/dev/null; done
    exit 1
fi
echo "no process of the failed run left"
