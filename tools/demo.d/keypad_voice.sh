#!/usr/bin/env bash
# PolvaneSDK voice and camera keypads: a host loads libPolvaneSDK.so and connects a simulated
# base station that forwards what a voice keypad says (wide-band speex in kind-30 reports):
# first recorded to an MP3 file, then streamed to the host in real time; then a camera
# keypad's picture, saved as a .jpg. Recordings and pictures go beside the library.
set -euo pipefail
BIN="$1/bin"
DEMO="$2"
mkdir -p "$DEMO/keypad_voice"
cd "$DEMO/keypad_voice"   # the SDK writes its log to the current folder
"$BIN/polvane_voice_demo_host"
echo "keypad_voice: recordings are in $BIN/voice/, pictures in $BIN/picture/ (one dated folder each)"
