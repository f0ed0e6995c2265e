#!/usr/bin/env bash
# Makes every WAV of the sound library in this folder (see make_sounds.py).
set -euo pipefail
exec python3 "$(dirname "$0")/make_sounds.py" "$@"
