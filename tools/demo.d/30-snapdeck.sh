#!/usr/bin/env bash
# Snapdeck records with the recorder in its folder (the stand-in here, installed as vscap.exe):
# the start badge is clicked, the countdown runs, the recorder starts with its argument vector,
# the recording bar pauses, resumes and stops it, the recorder reports the video saved, and
# each step reaches the teaching client as a "ZorvSSO://" URL handed to the user's URL handler.
# A second start forwards its words to the running Snapdeck. Unpackdeck unpacks a .zip and a
# .rar archive beside them and ends with the unpacker's outcome.
set -euo pipefail
BIN="$1/bin"
DEMO="$2/snapdeck"
mkdir -p "$DEMO/app/Snapdeck" "$DEMO/app/Unpackdeck" "$DEMO/down"
cp "$BIN/snapdeck_stand_in_recorder" "$DEMO/app/Snapdeck/vscap.exe"
cat >"$DEMO/url-handler" <<EOS
#!/bin/sh
printf '%s\n' "\$1" >>"$DEMO/urls.txt"
EOS
chmod +x "$DEMO/url-handler"

# Snapdeck takes the dots out of a video's folders: the videos go to a folder without any.
VIDEOS="$(mktemp -d "${TMPDIR:-/tmp}/snapdeck-videos-XXXXXX")"
echo "a recording into $VIDEOS, clicked through by the demo's driver (about 12 s of real time):"
CT_EXE_DIR="$DEMO/app/Snapdeck" CT_OPEN_COMMAND="$DEMO/url-handler" \
  "$BIN/snapdeck_demo" class "$VIDEOS/My.Videos/Lesson 1 & 2.mp4" 2>/dev/null | sed 's/^/  /'
for _ in $(seq 50); do [ "$(wc -l <"$DEMO/urls.txt" 2>/dev/null || echo 0)" -ge 2 ] && break; sleep 0.1; done
echo "the events the client received (the folder cleaned of its dot, '&' encoded in the value):"
sed 's/^/  /' "$DEMO/urls.txt"

"$BIN/snapdeck" &
first=$!
# The word reaches the running Snapdeck only once that one holds the instance: a start that came
# first itself ends at once on "exitcs", so the demo hands the word over until the first has ended.
for _ in $(seq 50); do
  code=0
  "$BIN/snapdeck" exitcs || code=$?
  kill -0 "$first" 2>/dev/null || break
  sleep 0.2
done
echo "a second start (\"exitcs\") ended with exit code $code after forwarding its word"
wait "$first"
echo "the running Snapdeck (pid $first) ended with exit code $?"

"$BIN/unpackdeck_make_archive" "$DEMO/down/Unit 3.zip" "notes 1.txt" "first notes" "pictures/board a.txt" "board"
"$BIN/unpackdeck_make_archive" "$DEMO/down/Lesson Two.rar" "read me.txt" "from a RAR 4 archive"
export CT_EXE_DIR="$DEMO/app/Unpackdeck"
for archive in "$DEMO/down/Unit 3.zip" "$DEMO/down/Lesson Two.rar"; do
  "$BIN/unpackdeck" "$archive"
  echo "unpackdeck '$(basename "$archive")' ended with exit code $?"
done
echo "unpacked beside the archives:"
(cd "$DEMO/down" && find . -type f ! -name '*.zip' ! -name '*.rar' | sort | sed 's/^/  /')
set +e
: >"$DEMO/down/Broken.zip"
code=0
"$BIN/unpackdeck" "$DEMO/down/Broken.zip" 2>"$DEMO/broken.txt" || code=$?
echo "a damaged archive (0 bytes) ends with exit code $code: $(head -n 1 "$DEMO/broken.txt")"
