# Shared by the smoke tests: a private X server and a private HOME.
# Source it, then call start_xvfb; everything is cleaned up on exit.

fail() { echo "FAILED: $*" >&2; exit 1; }

# scripts/bootstrap installs every tool these tests drive: one that is missing
# is a broken set-up, so it fails the test rather than skipping it.
need() { command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (Debian package $2; scripts/bootstrap installs it)"; }
need Xvfb xvfb
need xdotool xdotool
need xwininfo x11-utils
need xprop x11-utils
need import imagemagick
need identify imagemagick
need /usr/bin/convert imagemagick
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_windows.sh"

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

# Starts Xvfb on a free display and exports DISPLAY; $1, if given, is the
# screen's size (WIDTHxHEIGHT, 1600x1000 unless told).
start_xvfb() {
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1600x1000}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  exec 3>&-
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Screenshot of the whole screen into $1; fails when it is one flat colour.
screenshot() {
  local out=$1 colours
  import -window root "$out" || fail "import could not take a screenshot"
  colours=$(/usr/bin/convert "$out" -format '%k' info:)
  [ "$colours" -gt 16 ] || fail "the screenshot is blank ($colours colours)"
}

# The default graph, in the bytes a save writes.
default_graph='{"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[16.0,256.0],"type":"anim","values":{"file":"","syncId":0}},{"id":2,"inputs":{"input":[0,""]},"pos":[1056.0,256.0],"type":"actor"}],"version":1}'

# Starts the program ($pelmora) on $1, waits for its window and focuses it,
# with the pointer over empty canvas below the default graph's nodes.
start_on() {
  "$pelmora" "$1" &
  app_pid=$!
  win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
  sleep 1
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  # A warp needs an XTest move after it.
  xdotool mousemove 699 650 mousemove_relative 1 0
  sleep 0.3
}

# Sends SIGTERM and returns the program's exit code.
terminate() {
  kill -TERM "$app_pid"
  local code=0
  wait "$app_pid" || code=$?
  app_pid=
  return $code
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

# Types the path $1 into the "Save As" dialog that $2 (what the user did) should have shown.
answer_save_dialog() {
  local dialog
  dialog=$(wait_window 'Save As') || fail "$2 showed no Save As dialog"
  sleep 0.5
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a sleep 0.2 type --delay 20 "$1"
  sleep 0.3
  xdotool key Return
}

# Sends SIGTERM and fails unless the program exits with 0.
terminate_cleanly() {
  local code=0
  terminate || code=$?
  [ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"
}

# Xvfb resets when its last client leaves and refuses connections meanwhile:
# wait until it takes them again before starting the program anew.
wait_display() {
  for _ in $(seq 100); do
    xwininfo -root >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "the X server did not come back"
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

# Recovery copies in a state folder of the test's own ($state), and their names.
export XDG_STATE_HOME="$HOME/state"
state="$XDG_STATE_HOME/pelmora"
copies() { ls "$state" 2>/dev/null | grep '^recovery-.*\.bt$'; }

# Every node selected, then duplicated: work no file holds. Needs the pointer over the canvas.
duplicate_all() {
  ctrl a
  sleep 0.3
  ctrl d
  sleep 0.5
}
