#!/usr/bin/env bash
# Board canvas: a two-page document at 150 % on the virtual screen; in multi-pen mode the mouse,
# board pen 3 and two touch contacts press, each printing the pen id it ran as; the screen is
# saved as PNG. On a third page the mouse draws a stroke, board pen 3 a highlighter stroke
# crossing itself, a touch contact a rectangle; the mouse cuts with the pen eraser and fills;
# a gesture-pen flick prints its direction; the screen is saved again.
# On a fourth page the mouse selects, moves, turns and stretches a square; two shapes are
# copied and pasted three times, Chinese is typed into a table cell (input method and keys)
# and two steps are undone, a PNG after each step.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/board_canvas_demo" "$DEMO/board_canvas"
