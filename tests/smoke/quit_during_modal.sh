#!/usr/bin/env bash
# SIGTERM (a logout, `kill`) while a modal box or dialog of the real program
# is up: the box or dialog goes, nothing is written or opened, and the
# program exits with 0 within a second.
set -u
pelmora=$(realpath "$1")
data=$(realpath "$2")
. "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (scripts/bootstrap installs it)"

# Sends SIGTERM once the modal has settled (nothing else would wake the
# program), and fails unless it exits with 0 within a second.
terminate_within_a_second() {
  local start end code=0
  sleep 0.5
  start=$(date +%s%N)
  kill -TERM "$app_pid"
  for _ in $(seq 40); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  end=$(date +%s%N)
  kill -0 "$app_pid" 2>/dev/null && fail "$1: still running 2 s after SIGTERM"
  wait "$app_pid" || code=$?
  app_pid=
  [ "$code" -eq 0 ] || fail "$1: exit code after SIGTERM is $code, not 0"
  [ $(( (end - start) / 1000000 )) -le 1000 ] || fail "$1: took $(( (end - start) / 1000000 )) ms to quit"
  echo "$1: exit 0 in $(( (end - start) / 1000000 )) ms"
}

# Starts the program untitled and presses Ctrl+$1 (Left Control, a frame or
# more between the events); fails unless the dialog named $2 shows.
start_and_press() {
  "$pelmora" &
  app_pid=$!
  local win
  win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
  sleep 1
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool keydown ctrl sleep 0.15 key "$1" sleep 0.15 keyup ctrl
  wait_window "$2" >/dev/null || fail "Ctrl+$1 showed no $2 dialog"
}

start_xvfb
cd "$work"
# One client stays connected throughout, so the server never resets between runs.
xev -root >/dev/null 2>&1 &

# 1. The "Error" box of a malformed file named on the command line.
cp "$data/malformed.bt" broken.bt
"$pelmora" broken.bt &
app_pid=$!
wait_error_box >/dev/null || fail "no Error box for a malformed file: $(xwininfo -root -children)"
terminate_within_a_second "the Error box"
[ -z "$(top_windows_named Error)" ] || fail "the Error box outlived the program"
cmp -s broken.bt "$data/malformed.bt" || fail "the malformed file was changed"

# 2. The save dialog of Ctrl+S on an untitled graph: nothing is written.
start_and_press s 'Save As'
terminate_within_a_second "the Save As dialog"
[ -z "$(xdotool search --onlyvisible --name '^Save As$' 2>/dev/null)" ] || fail "the Save As dialog outlived the program"
[ -z "$(find . -name '*.bt' ! -name broken.bt)" ] || fail "something was saved: $(find . -name '*.bt')"

# 3. The open dialog of Ctrl+O.
start_and_press o Open
terminate_within_a_second "the Open dialog"
echo "PASSED"
