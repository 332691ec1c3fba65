#!/usr/bin/env bash
# Hubdeck on an X server of the demo's own (Xvfb): its log hot key (Ctrl+Alt+Shift+Win+F5),
# pressed through XTest, maps the log window there, and the X root is saved as a picture.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/hubdeck-x11"
mkdir -p "$DEMO/app/Hubdeck"
export XDG_DATA_HOME="$DEMO/data" XDG_CONFIG_HOME="$DEMO/config" CT_EXE_DIR="$DEMO/app/Hubdeck"
. "$(dirname "$0")/../demo_xvfb.sh"

DISPLAY=":$number" "$BIN/hubdeck" '{"toolName":"tttNone","platform":"class"}' 2>"$DEMO/hubdeck.log" &
hub=$!
# The hot key is grabbed once Hubdeck logged its first command; then Ctrl, Alt, Shift, Super, F5.
for _ in $(seq 100); do
  grep -q "解析json userId" "$DEMO/hubdeck.log" 2>/dev/null && break
  sleep 0.1
done
"$BIN/x11_tool" keys ":$number" 0xffe3 0xffe9 0xffe1 0xffeb 0xffc2
"$BIN/x11_tool" root-png ":$number" "$DEMO/x-root.png" "TMainForm{6D1417A3-1008-4CC9-9062-4867A2E8005B}"
echo "the log window is mapped on the X server; the screen: $DEMO/x-root.png"

"$BIN/hubdeck"
wait "$hub"
echo "Hubdeck ended with exit code $?"
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
trap - EXIT
echo "Xvfb ended"
