#!/usr/bin/env bash
# XML persistence: a stroke list written in Hubdeck's and Annotation's flavours (point and comma
# decimal separators), loaded back from a file and over HTTP, and a broken file's one error.
set -euo pipefail
BIN="$1/bin"
OUT="$2/persist"
mkdir -p "$OUT"
"$BIN/persist_demo" "$OUT"
