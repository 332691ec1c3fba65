#!/usr/bin/env bash
# Annotation's long-press popups on the virtual screen, beside a hard toolbar at the right edge:
# the tool box, the eraser popup and the pen popup saved as PNG; the pen popup's OK writes the
# pen to a Config.ini of the demo's own, which is printed back; the web-site popup and the popup
# of function list 1 saved as PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/annotation"
mkdir -p "$DEMO"
export XDG_DATA_HOME="$DEMO/popups-data" XDG_CONFIG_HOME="$DEMO/popups-config"
"$BIN/annotation_popups_demo" "$DEMO/popups" 2>/dev/null | sed 's/^/  /'
