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
need xclip xclip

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

# The loop's own wake-ups: how often the main thread gave up the processor
# waiting (each wait that ends is one), over 5 s.
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$app_pid/task/$app_pid/status"; }
expect_few_wakeups() {
  local start used
  sleep 1
  start=$(wakeups)
  sleep 5
  used=$(( $(wakeups) - start ))
  echo "$1: $used wake-ups in 5 s"
  [ "$used" -le 25 ] || fail "$1: the loop woke $used times in 5 s"
}

# Copied, the program serves the clipboard; once another program takes it,
# there is nothing to serve and nothing to wake for.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown ctrl sleep 0.15 key a sleep 0.15 key c sleep 0.15 keyup ctrl
sleep 0.5
printf 'taken' | xclip -selection clipboard -loops 1 &
expect_few_wakeups "the clipboard taken by another program"
[ "$(xclip -selection clipboard -o)" = taken ] || fail "the other program does not hold the clipboard"

# Minimised (unmapped, without a window manager), the window waits for being shown again.
xdotool windowunmap --sync "$win"
expect_few_wakeups "minimised"
n=$(swaps)
xdotool windowmap --sync "$win"
frame_after "$n" || fail "shown again, the window got no frame"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0: $(cat "$work/pelmora.log")"
echo "PASSED"
