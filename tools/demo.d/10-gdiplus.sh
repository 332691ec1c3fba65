#!/usr/bin/env bash
# GDI+ layer: one page of strokes, fills, a hit area and text in the project's fonts.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/gdiplus_demo" "$DEMO/pictures"
