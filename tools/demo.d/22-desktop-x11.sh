#!/usr/bin/env bash
# The desktop beyond the programs' windows on an X server of the demo's own (Xvfb): another
# program's window (x11_tool client) is found by its class, shows in a capture of the screen,
# and gets a click sent through the server.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/desktop-x11"
mkdir -p "$DEMO"
. "$(dirname "$0")/../demo_xvfb.sh"

"$BIN/x11_tool" client ":$number" OtherProgram 300 200 400 250 >"$DEMO/client.out" &
client=$!
for _ in $(seq 100); do
  grep -q mapped "$DEMO/client.out" 2>/dev/null && break
  sleep 0.1
done
"$BIN/desktop_demo" ":$number" OtherProgram "$DEMO/screen.png"
wait "$client" || true
grep -v mapped "$DEMO/client.out"
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
trap - EXIT
