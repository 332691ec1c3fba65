#!/usr/bin/env bash
# penlink: a Node script starts both pen libraries through the add-on; a fake access point
# streams a stroke and the fake USB receiver plays a pen, and the script prints every event.
set -euo pipefail
BUILD="$1"
DEMO="$2"
export XDG_DATA_HOME="$DEMO/data"
export QUILLET_FAKE_RECEIVER_PEN=UP-DEMO-0001
# The add-on beside the fake receiver library, as a machine with a receiver would have it.
node "$(dirname "$0")/../../pen/penlink/examples/print_strokes.js" "$BUILD/pen-receiver-fake" \
  "$BUILD/bin/fake_access_point"
