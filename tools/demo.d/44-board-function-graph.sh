#!/usr/bin/env bash
# Function graphs on the board: sin x, x^2/4 and a polar rose in one graph; saved, read back,
# drawn to PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/func_curve_demo" "$DEMO/board"
