#!/usr/bin/env bash
# An idle pelmora.exe draws nothing and takes next to no processor time;
# every event (a pointer move, a click, a key) still gets its frame at once.
# Frames are counted at the buffer swap, from Wine's trace of its OpenGL driver.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../../support/idle_check.sh"

swaps() { grep -ac 'glxdrv_wglSwapBuffers' "$work/pelmora.log"; }

WINEDEBUG=-all,trace+wgl start_pelmora
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
xdotool mousemove 700 500
frame_after 0 || fail "the program shows no frame at all"

expect_idle
expect_frames_for_events "$win"

close_expecting_exit_0 "$win" close
echo "PASSED"
