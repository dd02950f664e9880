#!/usr/bin/env bash
# Chords typed as fast as a program types them: `xdotool key ctrl+o` lets go
# of Control before O, within a frame or two. Each still opens its dialog,
# every time, and exactly once.
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

start_xvfb
cd "$work"
xev -root >/dev/null 2>&1 &
"$pelmora" &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
sleep 1

# Presses the chord $1 and fails unless the dialog named $2 shows; closes it.
quick_chord() {
  local dialog
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key "$1"
  dialog=$(wait_window "$2") || fail "xdotool key $1 showed no $2 dialog"
  sleep 0.3
  [ "$(xdotool search --onlyvisible --name "^$2\$" | wc -l)" -eq 1 ] || fail "$1 showed more than one $2 dialog"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Escape
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the $2 dialog did not close"
}

for _ in 1 2 3 4 5; do
  quick_chord ctrl+o Open
  quick_chord ctrl+s 'Save As'
done
terminate_cleanly
echo "PASSED"
