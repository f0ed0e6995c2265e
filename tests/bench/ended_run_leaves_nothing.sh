#!/bin/sh
# A run of the benchmark's terminal side that ends before its figures, once
# its game-server is up, must leave nothing behind: no process it started
# (each carries a mark in its environment, looked for in /proc once the run
# ended) and nothing in the temporary folder it was given. Two ends: a
# failure (a lobby button that does not exist) and a stop (a TERM in the
# lobby's idle).
set -u
bench=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

leftOf() {
    left=""
    for env in /proc/[0-9]*/environ; do
        if { tr '\0' '\n' <"$env"; } 2>/dev/null | grep -qx "BENCH_RUN_MARK=$1"; then
            pid=${env#/proc/}
            left="$left ${pid%/environ}"
        fi
    done
    echo "$left"
}

for end in failed stopped; do
    mark="bench-run-$$-$end-$(date +%s%N)"
    tmp="$scratch/$end"
    mkdir "$tmp"
    if [ "$end" = failed ]; then
        BENCH_RUN_MARK=$mark TMPDIR=$tmp QT_QPA_PLATFORM=offscreen "$bench" wheel No_Such_Button 85 nowhere 1 \
            >/dev/null 2>&1
        rc=$?
    else
        BENCH_RUN_MARK=$mark TMPDIR=$tmp QT_QPA_PLATFORM=offscreen "$bench" lobby 60000 >/dev/null 2>&1 &
        run=$!
        # Stopped once its game-server has taken the login.
        for _ in $(seq 300); do
            [ -n "$(find "$tmp" -name requests.log -size +0 2>/dev/null)" ] && break
            sleep 0.1
        done
        sleep 1
        kill -TERM "$run"
        wait "$run"
        rc=$?
    fi
    if [ "$rc" -ne 1 ]; then
        echo "$end: the run ended with $rc, not as a failure"
        status=1
    fi
    sleep 0.5
    left=$(leftOf "$mark")
    if [ -n "$left" ]; then
        echo "$end: left running after the run:$left"
        for pid in $left; do kill "$pid" 2>/dev/null; done
        status=1
    fi
    kept=$(ls -A "$tmp")
    if [ -n "$kept" ]; then
        echo "$end: left in its temporary folder: $kept"
        status=1
    fi
    [ "$status" -eq 0 ] && echo "$end: nothing of the run left"
done
exit $status
