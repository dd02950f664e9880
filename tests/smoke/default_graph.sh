#!/usr/bin/env bash
# Starts the real program on its own X server, waits for its window, takes a
# screenshot of the default graph and checks that something was drawn, then
# asks it to quit and expects a clean exit.
#
#   default_graph.sh <pelmora> <test data dir>
#
# PELMORA_SCREENSHOT_OUT=<file.png> keeps the screenshot there.
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

start_xvfb
cd "$work"
"$pelmora" >"$work/pelmora.log" 2>&1 &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"

# A few frames for the fonts and the canvas to settle.
sleep 1.5
shot="$work/screenshot.png"
import -window "$win" "$shot" || fail "import could not take a screenshot"
size=$(identify -format '%wx%h' "$shot")
[ "$size" = "1280x800" ] || fail "the window is $size, not 1280x800"

# Not blank: many distinct colours (nodes, headers, pins, text), not one flat fill.
colours=$(/usr/bin/convert "$shot" -format '%k' info:)
[ "$colours" -ge 50 ] || fail "the window looks blank ($colours colours)"
shows_default_graph "$win" || fail "the default nodes' headers are missing"
if [ -n "${PELMORA_SCREENSHOT_OUT:-}" ]; then
  cp "$shot" "$PELMORA_SCREENSHOT_OUT" && echo "kept $PELMORA_SCREENSHOT_OUT"
fi

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0: $(cat "$work/pelmora.log")"
echo "PASSED"
