#!/usr/bin/env bash
# Hubdeck runs once per user: a second start forwards its JSON command to the running copy,
# which dispatches it on its toolName (here: starting the pen socket bridge with the command's
# scene mode); a document closed while watched is reported to the teaching client as a
# "ZorvSSO://" URL handed to the user's URL handler (also when PowerPoint, here the in-memory
# Office, closes a presentation Hubdeck follows slide by slide); a page's strokes are saved to its stroke
# file and painted back onto an overlay (of pictures only); the screen-marking command shows the
# overlay over a slide, a scripted mouse drag draws on it and the screen is saved as a picture;
# a start without parameters ends Hubdeck; the hidden main form is the log view that its hot
# key shows (painted into a picture here).
set -euo pipefail
BIN="$1/bin"
DEMO="$2/hubdeck"
mkdir -p "$DEMO/app/Hubdeck" "$DEMO/app/ZorvPenBridge"
LOG="$DEMO/hubdeck.log"
export XDG_DATA_HOME="$DEMO/data" XDG_CONFIG_HOME="$DEMO/config"
# Hubdeck's folder for this run: the pen socket bridge lives beside it, as installed.
export CT_EXE_DIR="$DEMO/app/Hubdeck"

# Stand-ins for the outside programs: they record what they were given.
cat >"$DEMO/app/ZorvPenBridge/ZorvDelpSocketIO.exe" <<EOS
#!/bin/sh
printf 'bridge started in %s with %d argument(s): [%s]\n' "\$(pwd)" "\$#" "\$*" >>"$DEMO/bridge.txt"
EOS
cat >"$DEMO/url-handler" <<EOS
#!/bin/sh
printf '%s\n' "\$1" >>"$DEMO/urls.txt"
EOS
chmod +x "$DEMO/app/ZorvPenBridge/ZorvDelpSocketIO.exe" "$DEMO/url-handler"

wait_for() {  # <pattern> <file>: until the file holds the pattern (at most 10 s)
  for _ in $(seq 100); do
    grep -q -- "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "demo: '$1' did not appear in $2" >&2
  return 1
}

"$BIN/hubdeck" '{"toolName":"tttNone","platform":"class"}' 2>"$LOG" &
first=$!
wait_for "解析json userId" "$LOG"
echo "first start (pid $first) runs; its window: TMainForm{6D1417A3-1008-4CC9-9062-4867A2E8005B}"

"$BIN/hubdeck" '{"toolName":"tttZorvDelpSocketIO","sceneMode":"class room; rm -rf ~","userId":7}' class
echo "second start ended with exit code $? after forwarding its command"
wait_for "bridge started" "$DEMO/bridge.txt"
echo "the running Hubdeck dispatched it and started the bridge:"
sed 's/^/  /' "$DEMO/bridge.txt"

CT_OPEN_COMMAND="$DEMO/url-handler" "$BIN/hubdeck_report_demo" class 'C:\Lessons\Unit 1 & 2.pptx' >/dev/null
echo "a closed document is reported to the client's URL handler as:"
sed 's/^/  /' "$DEMO/urls.txt"

echo "PowerPoint followed (in the in-memory Office): a presentation watched, two slides advanced, then closed:"
CT_OPEN_COMMAND="$DEMO/url-handler" "$BIN/hubdeck_office_demo" "$DEMO/lessons" 2>/dev/null | sed 's/^/  /'
wait_for "lesson.pptx" "$DEMO/urls.txt"
echo "  the client's URL handler got:"
tail -n 1 "$DEMO/urls.txt" | sed 's/^/    /'

echo "a page's strokes saved to its stroke file, then loaded and painted back onto an overlay:"
"$BIN/hubdeck_stroke_demo" "$DEMO/page-strokes.png" | sed 's/^/  /'

"$BIN/hubdeck"
echo "a start without parameters ends the running copy"
wait "$first"
echo "first start ended with exit code $?; its log ($LOG):"
sed 's/^/  /' "$LOG"

echo "screen marking: the overlay over a slide, strokes drawn on it with a scripted mouse drag:"
"$BIN/hubdeck_screen_mark_demo" "$DEMO/screen-marking.png" 2>/dev/null | grep -v '^log:' | sed 's/^/  /'

echo "the log view (the hidden main form) of a start, shown by its hot key Ctrl+Alt+Shift+Win+F5:"
"$BIN/hubdeck_form_demo" "$DEMO/log-view.png" '{"toolName":"tttPictureView"}' class 2>/dev/null | sed 's/^/  /'
echo "  picture: $DEMO/log-view.png"
