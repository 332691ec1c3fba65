#!/usr/bin/env bash
# Media and pictures: a video's first frame, shell icons in the 256-colour icon layout, a
# document's images gathered into the bundle behind its XML and bound back, a cut copy's error.
set -euo pipefail
BIN="$1/bin"
OUT="$2/media"
mkdir -p "$OUT"
"$BIN/media_demo" "$OUT"
