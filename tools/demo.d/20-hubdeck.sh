#!/usr/bin/env bash
# Hubdeck runs once per user: a second start hands its parameters to the running copy, which
# logs them; a start without parameters ends it.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/hubdeck"
mkdir -p "$DEMO"
LOG="$DEMO/hubdeck.log"

wait_for() {  # <pattern>: until the running Hubdeck logged it (at most 10 s)
  for _ in $(seq 100); do
    grep -q -- "$1" "$LOG" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "demo: Hubdeck did not log '$1'" >&2
  return 1
}

"$BIN/hubdeck" '{"toolName":"tttNone","platform":"class"}' 2>"$LOG" &
first=$!
wait_for "参数0:"
echo "first start (pid $first) runs; its window: TMainForm{6D1417A3-1008-4CC9-9062-4867A2E8005B}"

"$BIN/hubdeck" '{"toolName":"tttScreenMark","workTypeID":1}' class
echo "second start ended with exit code $? after forwarding its two parameters"
wait_for "参数1:class"

"$BIN/hubdeck"
echo "a start without parameters ends the running copy"
wait "$first"
echo "first start ended with exit code $?; its log ($LOG):"
sed 's/^/  /' "$LOG"
