#!/usr/bin/env bash
# Annotation's settings dialog on the virtual screen: the first pen made a highlighter 10 pixels
# wide and applied to a Config.ini of the demo's own; the changed lines are printed and the pen,
# eraser, screen-cover and F1 function-list pages saved as PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/annotation"
mkdir -p "$DEMO"
export XDG_DATA_HOME="$DEMO/settings-data" XDG_CONFIG_HOME="$DEMO/settings-config"
"$BIN/annotation_settings_demo" "$DEMO/settings" 2>/dev/null | sed 's/^/  /'
