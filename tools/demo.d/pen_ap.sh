#!/usr/bin/env bash
# QuilletPenAP: a host loads libQuilletPenAP.so and starts its server; a fake access point
# connects, identifies its pen and streams one short stroke.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
export XDG_DATA_HOME="$DEMO/data" XDG_STATE_HOME="$DEMO/state"
"$BIN/ap_demo_host" --seconds 30 &
host=$!
"$BIN/fake_access_point" --pen BP2-DEMO-0001 --points 4
wait "$host"
echo "pen_ap: the library's log is in $XDG_STATE_HOME/QuilletPenAP/"
