#!/usr/bin/env bash
# End-to-end demo of what exists: each deliverable on its main road against the project's
# own simulators. Every module adds its step below, in the order of the README.
set -euo pipefail
BUILD="$1"
BIN="$BUILD/bin"
DEMO_DIR="$(mktemp -d "${TMPDIR:-/tmp}/classroom-demo.XXXXXX")"
export HOME="$DEMO_DIR/home" XDG_RUNTIME_DIR="$DEMO_DIR/run"
# The programs show nothing on the desktop the demo runs on; a step that shows windows starts
# an X server of its own.
unset DISPLAY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
echo "demo: files of this run are under $DEMO_DIR"

ran=0
for step in "$(dirname "$0")"/demo.d/*.sh; do
  [ -f "$step" ] || continue
  echo "== $(basename "$step" .sh)"
  bash "$step" "$BUILD" "$DEMO_DIR"
  ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || echo "demo: no deliverable is built yet; the runtime's tests run with ./do test"
echo "demo: done; see $DEMO_DIR"
