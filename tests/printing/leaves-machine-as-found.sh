#!/bin/sh
# The printing test leaves the machine as it found it: two runs side by side
# both print while a third user of the PDF queue script holds the scheduler,
# neither stops the scheduler under the other, and afterwards the scheduler's
# state, the default printer, the queues, the PDF printer's settings files
# and the home folder (no new PDF) are what they were before.
#   leaves-machine-as-found.sh PRINTING_TEST_PROGRAM PDF_QUEUE_SCRIPT
# Exit status 77: this machine cannot give a PDF queue (as the printing test).
set -u
program=$1
script=$2

running() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }
# The machine's own printing set-up. Printing runs of other test processes
# still going (another build's suite on the same machine) come and go on
# their own: their queues are left out, and so is the scheduler the queue
# script started for them, which the last of them stops. This test's own
# runs are never left out.
ours=
state() {
    others=$(sh "$script" others $ours 2>/dev/null)
    ids=$(echo "$others" | grep -v -x scheduler | tr '\n' ' ')
    scheduler=$(lpstat -r 2>/dev/null)
    if [ -n "${ids% }" ] && echo "$others" | grep -q -x scheduler; then scheduler="scheduler is not running"; fi
    echo "scheduler: $scheduler"
    if [ "$scheduler" = "scheduler is running" ]; then
        lpstat -d 2>/dev/null
        lpstat -v 2>/dev/null | sort | not_others
    fi
    ls /etc/cups 2>/dev/null | grep '^cups-pdf-' | sort | not_others
}
not_others() {
    set -- $ids
    if [ $# -eq 0 ]; then cat; else grep -v -E "TicketPDF_($(echo "$@" | tr ' ' '|'))([^0-9]|\$)"; fi
}

command -v lpstat >/dev/null 2>&1 || { echo "CUPS is not installed" >&2; exit 77; }
work=$(mktemp -d) || exit 1
holder=
cleanup() {
    if [ -n "$holder" ]; then
        sh "$script" down "$holder"
        kill "$holder" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

touch "$work/mark"
before=$(state)

# A run that holds the queue set-up (the id of a live process of its own).
sleep 600 &
holder=$!
ours=$holder
mkdir "$work/holder"
sh "$script" up "$holder" "$work/holder" >/dev/null 2>"$work/holder.err"
rc=$?
if [ $rc -ne 0 ]; then
    cat "$work/holder.err" >&2
    kill "$holder" 2>/dev/null
    holder=
    exit $rc
fi

"$program" >"$work/a.log" 2>&1 &
a=$!
"$program" >"$work/b.log" 2>&1 &
b=$!
ours="$holder $a $b"
wait $a
ra=$?
wait $b
rb=$?
fail=0
for run in a b; do
    if ! grep -q '^\[  PASSED  \] 1 test' "$work/$run.log"; then
        echo "printing test run $run did not pass:" >&2
        cat "$work/$run.log" >&2
        fail=1
    fi
done
[ $ra -eq 0 ] && [ $rb -eq 0 ] || fail=1
running || { echo "the scheduler was stopped while another run still used it" >&2; fail=1; }

sh "$script" down "$holder"
kill "$holder" 2>/dev/null
holder=

after=$(state)
if [ "$before" != "$after" ]; then
    echo "the machine differs from before:" >&2
    echo "--- before" >&2
    echo "$before" >&2
    echo "--- after" >&2
    echo "$after" >&2
    fail=1
fi
pdfs=$(find "$HOME" -xdev -name '*.pdf' -newer "$work/mark" 2>/dev/null)
if [ -n "$pdfs" ]; then
    echo "PDFs left in the home folder:" >&2
    echo "$pdfs" >&2
    fail=1
fi
exit $fail
