#!/usr/bin/env bash
# Board language metas: 永 drawn from its glyph's contours, «你好中国» with the pinyin the
# Unihan readings give, «good morning» with its transcription; saved, read back, drawn to PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/language_metas_demo" "$DEMO/board"
