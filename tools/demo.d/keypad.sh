#!/usr/bin/env bash
# PolvaneSDK: a host loads libPolvaneSDK.so, connects a simulated base station over TCP,
# receives its connect, vote and base-parameter events, writes and reads back the base's name,
# starts a vote that three keypads answer (two by key id, one by its SN) and stops it, reads and
# writes a keypad's gold (a value out of range is refused), fetches a keypad's long result (a
# lost packet asked again), hands a keypad its exam answer key, downloads a data table of two
# texts from a file to a keypad, writes new firmware into the base (enter, erase, four packets,
# the base's progress, exit) and disconnects it; then the demo
# session's keypads answer a vote by themselves.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
mkdir -p "$DEMO/keypad"
cd "$DEMO/keypad"   # the SDK writes its log (PolvaneSDKV2.log) to the current folder
"$BIN/polvane_demo_host"
echo "keypad: the SDK's log is $DEMO/keypad/PolvaneSDKV2.log"
echo "keypad: the data table's file is $DEMO/keypad/keypad_data_table.ini"
echo "keypad: the base firmware file is $DEMO/keypad/base_firmware.bin"
echo "keypad: the last vote start frame (vote-again file) is $DEMO/keypad/votecmd_3.dat"
