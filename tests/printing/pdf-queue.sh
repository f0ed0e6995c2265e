#!/bin/sh
# A PDF printer queue of one printing-test run, and the CUPS scheduler it needs.
#
#   pdf-queue.sh up RUN OUTDIR   adds the queue TicketPDF_RUN, whose PDFs go to
#                                OUTDIR, and prints its name. Starts the CUPS
#                                scheduler (as root) when none runs.
#   pdf-queue.sh down RUN        removes that queue and its files; the last run
#                                to leave stops the scheduler that a run of this
#                                script started, by its process id.
#
# RUN is the test's process id: a run whose process is gone is cleaned up by
# the next one. The system's default printer, its other queues and a
# scheduler that was running before are left as they are; the test names its
# queue the default of its own process (LPDEST). Runs side by side share the
# scheduler and have a queue each.
# Exit status 77: this machine cannot give such a queue (the reason on stderr).
set -u
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
CONFDIR=/etc/cups
STATE=${TMPDIR:-/tmp}/terminal-pdf-queue
PIDFILE=$STATE/cupsd.pid

skip() { echo "$1" >&2; exit 77; }
running() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }
queue() { echo "TicketPDF_$1"; }

# A process as its id and start time, so that a later process given the
# same id is not taken for it.
identity() { [ -r "/proc/$1/stat" ] && echo "$1 $(sed 's/^.*) //' "/proc/$1/stat" | cut -d' ' -f20)"; }

# The scheduler a run of this script started, when it still runs: its process id.
started_scheduler() {
    started_recorded=$(cat "$PIDFILE" 2>/dev/null) || return 1
    started_pid=${started_recorded%% *}
    [ -n "$started_pid" ] && [ "$(identity "$started_pid")" = "$started_recorded" ] &&
        [ "$(cat "/proc/$started_pid/comm" 2>/dev/null)" = cupsd ] && echo "$started_pid"
}

remove_queue() {
    lpadmin -x "$(queue "$1")" 2>/dev/null
    rm -f "$CONFDIR/cups-pdf-$(queue "$1").conf" "$STATE/runs/$1"
}

# Runs whose test process is gone leave their queue to the next run.
# (Shell functions share the caller's variables: these names are their own.)
sweep() {
    for sweep_file in "$STATE"/runs/*; do
        [ -e "$sweep_file" ] || continue
        sweep_run=${sweep_file##*/}
        alive "$sweep_run" || remove_queue "$sweep_run"
    done
}

locked() {
    mkdir -p "$STATE/runs" || skip "cannot write $STATE"
    exec 9>"$STATE/lock"
    flock 9 || skip "cannot lock $STATE/lock"
}

case "${1:-}" in
up)
    run=${2:?run id}
    out=${3:?output folder}
    command -v lpstat >/dev/null 2>&1 || skip "CUPS is not installed"
    command -v flock >/dev/null 2>&1 || skip "flock is not installed"
    [ "$(id -u)" = 0 ] || skip "the printing test sets up its own PDF queue and needs root"
    [ -f "$PPD" ] || skip "the PDF printer driver is not installed"
    locked
    : > "$STATE/runs/$run"
    if ! running; then
        [ -x /usr/sbin/cupsd ] || { rm -f "$STATE/runs/$run"; skip "no CUPS scheduler on this machine"; }
        # In the foreground of its own session, so that $! is the scheduler
        # itself; it keeps neither the lock nor the caller's output open.
        setsid /usr/sbin/cupsd -f </dev/null >/dev/null 2>&1 9>&- &
        started=$!
        i=0
        until running; do
            i=$((i + 1))
            if [ $i -gt 50 ]; then rm -f "$STATE/runs/$run"; skip "the CUPS scheduler does not answer"; fi
            sleep 0.1
        done
        identity "$started" > "$PIDFILE"
        started_scheduler >/dev/null || { rm -f "$STATE/runs/$run"; skip "the CUPS scheduler that was started is not process $started"; }
    fi
    sweep
    q=$(queue "$run")
    # The PDF printer reads the settings of a queue from a file named after it.
    printf 'Out %s\nLog %s\nLogType 1\n' "$out" "$out" > "$CONFDIR/cups-pdf-$q.conf" ||
        { remove_queue "$run"; skip "cannot write $CONFDIR/cups-pdf-$q.conf"; }
    lpadmin -p "$q" -v "cups-pdf:/$q" -E -P "$PPD" 2>/dev/null || { remove_queue "$run"; skip "cannot add the PDF queue"; }
    # The queue turns the job into PostScript and back into PDF; rendered
    # through cairo the fonts keep their text, so the test can read it back.
    lpadmin -p "$q" -o pdftops-renderer-default=pdftocairo 2>/dev/null || { remove_queue "$run"; skip "cannot set up the PDF queue"; }
    echo "$q"
    ;;
down)
    run=${2:?run id}
    locked
    remove_queue "$run"
    sweep
    if ! ls "$STATE"/runs/* >/dev/null 2>&1; then
        if pid=$(started_scheduler); then
            kill "$pid" 2>/dev/null
            i=0
            while alive "$pid" && [ $i -lt 50 ]; do
                i=$((i + 1))
                sleep 0.1
            done
        fi
        rm -f "$PIDFILE"
    fi
    ;;
others)
    shift
    mine=" $* "
    locked
    for others_file in "$STATE"/runs/*; do
        [ -e "$others_file" ] || continue
        others_run=${others_file##*/}
        case "$mine" in *" $others_run "*) continue ;; esac
        alive "$others_run" && echo "$others_run"
    done
    started_scheduler >/dev/null && echo scheduler
    ;;
*)
    echo "usage: $0 up RUN OUTDIR | down RUN | others RUN..." >&2
    exit 2
    ;;
esac
