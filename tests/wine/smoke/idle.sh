#!/usr/bin/env bash
# An idle pelmora.exe draws nothing and takes next to no processor time;
# every event (a pointer move, a click, a key) still gets its frame at once.
# Frames are counted at the buffer swap, from Wine's trace of its OpenGL driver.
. "$(dirname "$0")/lib.sh"

swaps() { grep -ac 'glxdrv_wglSwapBuffers' "$work/pelmora.log"; }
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

WINEDEBUG=-all,trace+wgl start_pelmora
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
xdotool mousemove 700 500
frame_after 0 || fail "the program shows no frame at all"

# Start-up, then 2 s of quiet; then 10 s measured.
sleep 3
start_ticks=$(ticks) start_swaps=$(swaps)
sleep 10
used=$(( $(ticks) - start_ticks )) drawn=$(( $(swaps) - start_swaps ))
hz=$(getconf CLK_TCK)
echo "idle for 10 s: $used ticks of $hz per second, $drawn frames"
[ $(( used * 100 )) -lt $(( 2 * 10 * hz )) ] || fail "the idle program used $used ticks in 10 s"
[ "$drawn" -le 3 ] || fail "the idle program drew $drawn frames in 10 s"

n=$(swaps); xdotool mousemove_relative 20 10
frame_after "$n" || fail "a pointer move got no frame"
n=$(swaps); xdotool click 1
frame_after "$n" || fail "a click got no frame"
focus "$win"
n=$(swaps); xdotool key a
frame_after "$n" || fail "a key got no frame"

close_expecting_exit_0 "$win" close
echo "PASSED"
