#!/usr/bin/env bash
# An idle program draws nothing and takes next to no processor time; every
# event (a pointer move, a click, a key) still gets its frame at once.
#
#   idle.sh <pelmora> <test data dir>
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../support/idle_check.sh"
need cc gcc

# Frames are counted at the buffer swap, by a wrapper preloaded into the program.
cc -shared -fPIC -O1 -o "$work/swap_counter.so" "$(dirname "$0")/swap_counter.c" -ldl ||
  fail "the swap counter does not build"
swaps() { cat "$work/swaps" 2>/dev/null || echo 0; }

start_xvfb
cd "$work"
LD_PRELOAD="$work/swap_counter.so" SWAP_COUNT_FILE="$work/swaps" "$pelmora" >"$work/pelmora.log" 2>&1 &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"
# The pointer over the window gives it the keyboard (no window manager here).
xdotool mousemove 700 500 mousemove_relative 1 0
frame_after 0 || fail "the program shows no frame at all"

expect_idle
expect_frames_for_events "$win"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0: $(cat "$work/pelmora.log")"
echo "PASSED"
