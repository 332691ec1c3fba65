#!/usr/bin/env bash
# Annotation's screen cover and spotlight on the virtual screen: a cover with a chosen picture
# pulled back from the left and the top, then a star-shaped spotlight, over a desktop picture;
# both are saved as PNG.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/annotation"
mkdir -p "$DEMO"
"$BIN/annotation_covers_demo" "$DEMO/covers" 2>/dev/null | sed 's/^/  /'
