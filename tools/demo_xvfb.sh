# Sourced by the demo steps that show windows: an Xvfb of the step's own in "$DEMO", its
# display number in $number and its process in $xvfb, killed when the step ends. Without Xvfb
# the step is skipped.
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed (./do deps installs it); step skipped"
  exit 0
fi
# Xvfb picks a free display and writes its number when it is ready.
mkfifo "$DEMO/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$DEMO/display" 2>"$DEMO/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
read -r -t 20 number <"$DEMO/display"
echo "Xvfb runs on :$number"
