#!/usr/bin/env bash
# Builds everything, starts the simulated game server with the demo accounts on
# 127.0.0.1:8080, starts the terminal, and stops the server when the terminal quits.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

server=build/tools/game-server/game-server
terminal=build/src/app/terminal
accounts=tools/game-server/demo-accounts.json
for f in "$server" "$terminal"; do
  [ -x "$f" ] || { echo "run-demo: $f was not built" >&2; exit 1; }
done

log_dir=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$log_dir"
}
trap cleanup EXIT INT TERM

"$server" --host 127.0.0.1 --http-port 8080 --accounts "$accounts" \
  >"$log_dir/server.out" 2>"$log_dir/server.err" &
server_pid=$!

# Wait (at most 10 s) for the server to say it listens.
for _ in $(seq 1 100); do
  grep -q '^listening on ' "$log_dir/server.out" 2>/dev/null && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run-demo: the game server did not start:" >&2
    cat "$log_dir/server.err" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q '^listening on ' "$log_dir/server.out" || { echo "run-demo: the game server is not listening" >&2; exit 1; }
echo "Game server: $(head -n1 "$log_dir/server.out")"

# The first account of the file is the demo login (one key per line in that file).
demo_user=$(sed -n 's/^ *"username": *"\([^"]*\)".*/\1/p' "$accounts" | head -n1)
demo_password=$(sed -n 's/^ *"password": *"\([^"]*\)".*/\1/p' "$accounts" | head -n1)
echo "Demo login: user \"$demo_user\", password \"$demo_password\""

"$terminal" || true
