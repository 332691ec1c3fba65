#!/usr/bin/env bash
# Annotation's overlay over another program on an X server of the demo's own (Xvfb): after
# WM_SCREENMARKPEN_BEGIN and hctNormalPen the overlay is live over a plain client window; a
# stroke sent through XTest is drawn on the overlay (the client gets nothing), a click passes
# through to the client (it prints the press it got), and the screen is saved as PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/annotation-overlay-x11"
mkdir -p "$DEMO"
. "$(dirname "$0")/../demo_xvfb.sh"
export XDG_DATA_HOME="$DEMO/data" XDG_CONFIG_HOME="$DEMO/config" DISPLAY=":$number"

"$BIN/x11_tool" client ":$number" OtherProgram 300 200 600 400 >"$DEMO/client.out" &
client=$!
for _ in $(seq 100); do
  grep -q mapped "$DEMO/client.out" 2>/dev/null && break
  sleep 0.1
done
"$BIN/annotation" 2>"$DEMO/annotation.log" &
annotation=$!
"$BIN/annotation_probe" --wait
"$BIN/annotation_probe" --pen-begin
"$BIN/annotation" hctNormalPen
# Once the overlay is mapped and painted (then it takes the buttons).
"$BIN/x11_tool" root-png ":$number" "$DEMO/before.png" "TScreenMarkForm{C390B18F-2DB5-4821-92A8-53B0D270B5B4}.UnicodeClass"
sleep 0.5
echo "a stroke over the client through XTest (drawn on the overlay, swallowed for the client):"
"$BIN/x11_tool" drag ":$number" 350 250 800 500
sleep 0.5
"$BIN/x11_tool" root-png ":$number" "$DEMO/screen.png"
echo "the screen with the stroke over the client: $DEMO/screen.png"
echo "a click over the client (passed through by the overlay):"
"$BIN/x11_tool" click ":$number" 850 300
wait "$client" || true
grep -v mapped "$DEMO/client.out" | sed 's/^/  /'
kill -TERM "$annotation"
wait "$annotation" || true
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
trap - EXIT
