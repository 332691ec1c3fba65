#!/usr/bin/env bash
# Board page: containers made as the canvas makes them (a turned box, a turned group, a line,
# an erase stroke, a labelled pie swept by mouse, an arc, a table with a merged block and
# Chinese cell text), saved as XML, read back and drawn to PNG with the group's selection
# frame; and a gallery of the basic shapes and lines with their labels and ruler previews.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/board_demo" "$DEMO/board"
