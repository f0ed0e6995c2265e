#!/bin/sh
# Makes a PDF printer the default CUPS queue for the printing tests.
#   pdf-queue.sh up    starts the CUPS scheduler when it is not running (as
#                      root), adds the PDF queue and makes it the default when
#                      there is no default yet; prints the folder the PDFs go to.
#                      The scheduler is left running when it ran before.
#   pdf-queue.sh down  stops a scheduler that "up" started.
# Exit status 77: this machine cannot give such a queue (the reason on stderr).
set -u
QUEUE=TicketPDF
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
STATE=${TMPDIR:-/tmp}/terminal-pdf-queue.started

skip() { echo "$1" >&2; exit 77; }
running() { [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; }

case "${1:-}" in
up)
    command -v lpstat >/dev/null 2>&1 || skip "CUPS is not installed"
    if ! running; then
        [ "$(id -u)" = 0 ] || skip "the CUPS scheduler is not running and this is not root"
        [ -x /usr/sbin/cupsd ] || skip "no CUPS scheduler on this machine"
        /usr/sbin/cupsd || skip "the CUPS scheduler did not start"
        : > "$STATE"
        i=0
        until running; do
            i=$((i + 1))
            [ $i -gt 50 ] && skip "the CUPS scheduler does not answer"
            sleep 0.1
        done
    fi
    if ! lpstat -v "$QUEUE" >/dev/null 2>&1; then
        [ -f "$PPD" ] || skip "the PDF printer driver is not installed"
        lpadmin -p "$QUEUE" -v cups-pdf:/ -E -P "$PPD" 2>/dev/null || skip "cannot add the PDF queue"
    fi
    # The queue turns the job into PostScript and back into PDF; rendered
    # through cairo the fonts keep their text, so the test can read it back.
    lpadmin -p "$QUEUE" -o pdftops-renderer-default=pdftocairo 2>/dev/null || skip "cannot set up the PDF queue"
    default=$(lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p')
    if [ -z "$default" ]; then
        lpadmin -d "$QUEUE" 2>/dev/null || skip "cannot make the PDF queue the default"
    elif [ "$default" != "$QUEUE" ]; then
        skip "the default printer is $default; the printing test prints only to $QUEUE"
    fi
    out=$(sed -n 's/^Out[[:space:]]\{1,\}//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
    [ -n "$out" ] || out='${HOME}/PDF'
    # shellcheck disable=SC2016
    out=$(printf '%s' "$out" | sed "s|\${HOME}|$HOME|g; s|\${USER}|$(id -un)|g")
    echo "$out"
    ;;
down)
    if [ -f "$STATE" ]; then
        rm -f "$STATE"
        pkill -x cupsd 2>/dev/null || true
        i=0
        while pgrep -x cupsd >/dev/null 2>&1 && [ $i -lt 50 ]; do
            i=$((i + 1))
            sleep 0.1
        done
    fi
    ;;
*)
    echo "usage: $0 up|down" >&2
    exit 2
    ;;
esac
