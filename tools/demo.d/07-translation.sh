#!/usr/bin/env bash
# Translation and dialogs: a dialog translated from the program's language file in the
# translators' mode (its picture saved), a confirm box answered by a script, and the language
# file rewritten with every caption met.
set -euo pipefail
BIN="$1/bin"
OUT="$2/translation"
mkdir -p "$OUT"
"$BIN/translation_demo" "$OUT"
