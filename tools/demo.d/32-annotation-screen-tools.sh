#!/usr/bin/env bash
# Annotation's screen tools on the virtual screen: the magnifier zooms onto a scripted band of a
# desktop picture in 16 steps, and a heart marked on the frozen screen is taken as a snapshot
# (transparent outside the heart) after the camera flash; both are saved as PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/annotation"
mkdir -p "$DEMO"
"$BIN/annotation_screen_tools_demo" "$DEMO/screen-tools" 2>/dev/null | sed 's/^/  /'
