#!/usr/bin/env bash
# Board model: a contact sheet of the board's pictures and cursors, and a shape with eraser
# strokes of every kind clipped away.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/board_resources_demo" "$DEMO/board"
