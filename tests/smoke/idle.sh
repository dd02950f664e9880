#!/usr/bin/env bash
# An idle program draws nothing and takes next to no processor time; every
# event (a pointer move, a click, a key) still gets its frame at once.
#
#   idle.sh <pelmora> <test data dir>
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
need cc gcc

# Frames are counted at the buffer swap, by a wrapper preloaded into the program.
cc -shared -fPIC -O1 -o "$work/swap_counter.so" "$(dirname "$0")/swap_counter.c" -ldl ||
  fail "the swap counter does not build"
swaps() { cat "$work/swaps" 2>/dev/null || echo 0; }
# Processor time the program has used, in clock ticks (user and system).
ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
# Waits up to 2 s for a frame after $1 frames; true when one came.
frame_after() {
  for _ in $(seq 20); do
    [ "$(swaps)" -gt "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

start_xvfb
cd "$work"
LD_PRELOAD="$work/swap_counter.so" SWAP_COUNT_FILE="$work/swaps" "$pelmora" >"$work/pelmora.log" 2>&1 &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"
# The pointer over the window gives it the keyboard (no window manager here).
xdotool mousemove 700 500 mousemove_relative 1 0
frame_after 0 || fail "the program shows no frame at all"

# Start-up, then 2 s of quiet; then 10 s measured.
sleep 3
start_ticks=$(ticks) start_swaps=$(swaps)
sleep 10
used=$(( $(ticks) - start_ticks )) drawn=$(( $(swaps) - start_swaps ))
hz=$(getconf CLK_TCK)
echo "idle for 10 s: $used ticks of $hz per second, $drawn frames"
# Under 2 % of a core over 10 s.
[ $(( used * 100 )) -lt $(( 2 * 10 * hz )) ] || fail "the idle program used $used ticks in 10 s"
[ "$drawn" -le 3 ] || fail "the idle program drew $drawn frames in 10 s"

# Each kind of event gets a frame at once.
n=$(swaps); xdotool mousemove_relative 20 10
frame_after "$n" || fail "a pointer move got no frame"
n=$(swaps); xdotool click 1
frame_after "$n" || fail "a click got no frame"
n=$(swaps); xdotool key a
frame_after "$n" || fail "a key got no frame"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0: $(cat "$work/pelmora.log")"
echo "PASSED"
