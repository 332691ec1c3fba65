#!/usr/bin/env bash
# The board's fill tool: a rectangle, a dashed ellipse, a hand-drawn circle and an open cup;
# the fill tool clicked inside each (the cup is open: nothing), then once more inside the
# rectangle's fill with a hatch brush; the page drawn to PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/board_fill_demo" "$DEMO/board_fill"
