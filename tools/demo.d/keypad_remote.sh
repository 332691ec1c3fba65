#!/usr/bin/env bash
# PolvaneSDK's remote service: a host starts it (startTcpService, loopback only); a client
# connects over TCP, connects the simulated base, starts and stops a vote and disconnects
# through JSON calls, printing the JSON events it receives and acknowledges.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
mkdir -p "$DEMO/keypad-remote"
cd "$DEMO/keypad-remote"   # the SDK writes its log to the current folder
"$BIN/polvane_remote_client"
echo "keypad-remote: the SDK's log is $DEMO/keypad-remote/PolvaneSDKV2.log"
