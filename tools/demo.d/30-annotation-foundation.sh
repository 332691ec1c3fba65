#!/usr/bin/env bash
# Annotation's foundation: button names turned into hard-toolbar commands for a stand-in main
# window, the per-user settings provisioned from the installed default, a tool bar of
# captioned buttons and the ten spotlight shapes drawn into pictures.
set -euo pipefail
BIN="$1/bin"
OUT="$2/annotation-foundation"
mkdir -p "$OUT"
"$BIN/annotation_foundation_demo" "$OUT"
