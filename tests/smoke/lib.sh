# Shared by the smoke tests: a private X server and a private HOME.
# Source it, then call start_xvfb; everything is cleaned up on exit.

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (scripts/bootstrap installs it)"

work=$(mktemp -d)
export HOME="$work/home" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"
xvfb_pid=
cleanup() {
  [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  exec 3>&-
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Waits until a window with exactly this name is shown; prints its id.
wait_window() {
  local name=$1 id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Screenshot of the whole screen into $1; fails when it is one flat colour.
screenshot() {
  local out=$1 colours
  import -window root "$out" || fail "import could not take a screenshot"
  colours=$(/usr/bin/convert "$out" -format '%k' info:)
  [ "$colours" -gt 16 ] || fail "the screenshot is blank ($colours colours)"
}

# Sends SIGTERM and returns the program's exit code.
terminate() {
  kill -TERM "$app_pid"
  local code=0
  wait "$app_pid" || code=$?
  app_pid=
  return $code
}

# Ids of top-level windows named exactly $1, as the X server lists them
# (xdotool does not see SDL's message box).
top_windows_named() {
  xwininfo -root -children | awk -v name="\"$1\":" '$2 == name { print $1 }'
}

# Waits for the "Error" box; prints its id.
wait_error_box() {
  local box
  for _ in $(seq 300); do
    box=$(top_windows_named Error | head -n 1)
    [ -n "$box" ] && { echo "$box"; return 0; }
    sleep 0.1
  done
  return 1
}

# Presses Return on the "Error" box $1 and waits until it is gone.
dismiss_error_box() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Return
  for _ in $(seq 50); do
    [ -z "$(top_windows_named Error)" ] && return 0
    sleep 0.1
  done
  return 1
}

# Whether window $1 shows the default graph: the header bands of "Full
# Animation" (green) and "Actor" (red) in the left and right halves.
shows_default_graph() {
  local shot="$work/graph.png" green red
  import -window "$1" "$shot" || fail "import could not take a screenshot"
  green=$(/usr/bin/convert "$shot" -crop 640x500+0+200 +repage -fuzz 12% -fill white -opaque "rgb(90,136,44)" \
          -fill black +opaque white -format '%[fx:mean]' info:)
  red=$(/usr/bin/convert "$shot" -crop 640x500+640+200 +repage -fuzz 12% -fill white -opaque "rgb(153,0,0)" \
        -fill black +opaque white -format '%[fx:mean]' info:)
  awk -v g="$green" -v r="$red" 'BEGIN { exit !(g > 0.001 && r > 0.001) }'
}

# Left Control held around one key, with a frame or more between the events.
ctrl() {
  xdotool keydown ctrl sleep 0.15 key "$1" sleep 0.15 keyup ctrl
}

# Waits until file $1 holds exactly the bytes of file $2.
wait_bytes() {
  for _ in $(seq 100); do
    cmp -s "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}
