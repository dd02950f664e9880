# The idle checks of the smoke tests of both builds (tests/smoke/idle.sh,
# tests/wine/smoke/idle.sh): source it, define `swaps` (the frames shown so
# far), start the program with its pid in app_pid. Needs xdotool and `fail`.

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

# After start-up and 2 s of quiet, 10 s measured: under 2 % of a core and
# at most three frames.
expect_idle() {
  sleep 3
  local start_ticks start_swaps used drawn hz
  start_ticks=$(ticks) start_swaps=$(swaps)
  sleep 10
  used=$(( $(ticks) - start_ticks )) drawn=$(( $(swaps) - start_swaps ))
  hz=$(getconf CLK_TCK)
  echo "idle for 10 s: $used ticks of $hz per second, $drawn frames"
  [ $(( used * 100 )) -lt $(( 2 * 10 * hz )) ] || fail "the idle program used $used ticks in 10 s"
  [ "$drawn" -le 3 ] || fail "the idle program drew $drawn frames in 10 s"
}

# A pointer move, a click and a key (in window $1, focused first) each get a frame at once.
expect_frames_for_events() {
  local n
  n=$(swaps); xdotool mousemove_relative 20 10
  frame_after "$n" || fail "a pointer move got no frame"
  n=$(swaps); xdotool click 1
  frame_after "$n" || fail "a click got no frame"
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  n=$(swaps); xdotool key a
  frame_after "$n" || fail "a key got no frame"
}
