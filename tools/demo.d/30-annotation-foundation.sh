#!/usr/bin/env bash
# Annotation's foundation: button names turned into hard-toolbar commands for a stand-in main
# window, the per-user settings provisioned from the installed default, a tool bar of
# captioned buttons, the ten spotlight shapes drawn into pictures, and Annotation's settings
# saved to Config.ini with what the hardware keys' button entries run.
set -euo pipefail
BIN="$1/bin"
OUT="$2/annotation-foundation"
mkdir -p "$OUT"
"$BIN/annotation_foundation_demo" "$OUT"
