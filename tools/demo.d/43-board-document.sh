#!/usr/bin/env bash
# Board document: a two-page document with pen strokes and a picture saved as a document file,
# loaded into a new document, two edits (a stroke added, the picture moved) undone and redone;
# each page drawn to PNG after loading, editing, undoing and redoing.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/board_document_demo" "$DEMO/board_document"
