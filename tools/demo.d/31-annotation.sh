#!/usr/bin/env bash
# Annotation runs hidden, once per user: a first start waits for commands; a second start with
# "hctNormalPen" forwards it and ends with 0, and the running copy acts on it (it opens the
# screen-marking overlay, frozen over the virtual screen); a small sender finds the
# window by its class, probes it and sends it commands (one with a wrong guard); the icon lists
# are drawn into a picture; SIGTERM ends Annotation cleanly.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/annotation"
mkdir -p "$DEMO"
LOG="$DEMO/annotation.log"
export XDG_DATA_HOME="$DEMO/data" XDG_CONFIG_HOME="$DEMO/config"

"$BIN/annotation" 2>"$LOG" &
first=$!
"$BIN/annotation_probe" --wait
echo "first start (pid $first) runs hidden; its window: TMainForm{C390B18F-2DB5-4821-92A8-53B0D270B5B4}.UnicodeClass"

"$BIN/annotation" hctNormalPen
echo "second start with hctNormalPen ended with exit code $? after forwarding it"

echo "the icon lists drawn, then a small sender probes it and sends it commands:"
"$BIN/annotation_probe" --icons "$DEMO/icon-sheet.png" | sed 's/^/  /'

kill -TERM "$first"
status=0
wait "$first" || status=$?
echo "SIGTERM: Annotation ended with exit code $status; what it wrote ($LOG: nothing while"
echo "every window it asks for is built):"
sed 's/^/  /' "$LOG"
echo "icon sheet: $DEMO/icon-sheet.png"

echo "strokes over Office windows become native shapes (the in-memory Office; the line thread"
echo "has the main thread draw each finished stroke):"
"$BIN/annotation_office_demo" | sed 's/^/  /'
