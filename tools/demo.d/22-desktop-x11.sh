#!/usr/bin/env bash
# The desktop beyond the programs' windows on an X server of the demo's own (Xvfb): another
# program's window (x11_tool client) is found by its class, shows in a capture of the screen,
# and gets a click sent through the server.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/desktop-x11"
mkdir -p "$DEMO"
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed (./do deps installs it); step skipped"
  exit 0
fi

mkfifo "$DEMO/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$DEMO/display" 2>"$DEMO/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r -t 20 number <"$DEMO/display"
echo "Xvfb runs on :$number"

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
