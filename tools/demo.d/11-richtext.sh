#!/usr/bin/env bash
# Rich text: a short RTF with Chinese text in two fonts and colours, drawn into a transparent PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
"$BIN/richtext_demo" "$DEMO/pictures"
