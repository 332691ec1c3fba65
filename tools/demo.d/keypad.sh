#!/usr/bin/env bash
# PolvaneSDK: a host loads libPolvaneSDK.so, connects a simulated base station over TCP,
# receives its connect, vote and base-parameter events, and disconnects it.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
mkdir -p "$DEMO/keypad"
cd "$DEMO/keypad"   # the SDK writes its log (PolvaneSDKV2.log) to the current folder
"$BIN/polvane_demo_host"
echo "keypad: the SDK's log is $DEMO/keypad/PolvaneSDKV2.log"
