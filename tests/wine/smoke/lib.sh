# Shared by the smoke tests of the Windows build: the real pelmora.exe under
# Wine, on the X server of the Wine session (tests/wine/session.sh), with its
# files in a private folder. Source it with the test's arguments:
#   PELMORA.exe TEST-DATA-FOLDER HOST-TOOLS-FOLDER
set -u

fail() { echo "FAILED: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/../../support/x_windows.sh"

pelmora=$(realpath "$1")
data=$(realpath "$2")
host_tools=$(realpath "$3")
build=$(dirname "$pelmora")
wine_run="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/cmake/wine-run.sh"
[ -s "$build/wine-session/display" ] || fail "no Wine session: run the test through ctest, which starts one"
export DISPLAY=$(cat "$build/wine-session/display")
export WINEPREFIX="$build/wineprefix" # the session's, wherever the program lies

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

# Starts pelmora.exe in the work folder with these arguments; its output goes
# to pelmora.log. WINEDEBUG=-all,+msgbox adds each message box's text there.
start_pelmora() {
  "$wine_run" "$pelmora" "$@" >"$work/pelmora.log" 2>&1 &
  app_pid=$!
}

# Waits until no window of this name is shown (named as wait_window finds it).
wait_gone() {
  for _ in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --name "^(.+ - )?$1\$" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  return 1
}

focus() { xdotool windowfocus --sync "$1" 2>/dev/null || true; }

# Left Control held around one key, with a frame or more between the events.
ctrl() { xdotool keydown ctrl sleep 0.15 key "$1" sleep 0.15 keyup ctrl; }

# Types a path of this machine into a Windows dialog, as Wine names it (Z: is /).
type_path() { xdotool type --delay 20 "Z:${1//\//\\}"; }

# Waits until file $1 holds exactly the bytes of file $2.
wait_bytes() {
  for _ in $(seq 100); do
    cmp -s "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits for the program to end; returns its exit code.
wait_exit() {
  local code=0
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && return 124
  wait "$app_pid" || code=$?
  app_pid=
  return $code
}

# Closes window $1 as a user does, with "alt+F4" or a window manager's close
# request ("close": WM_DELETE_WINDOW), and fails unless the program then ends
# with exit code 0.
close_expecting_exit_0() {
  local code=0
  if [ "$2" = close ]; then
    "$host_tools/x-close" "$1" || fail "could not ask the window to close"
  else
    focus "$1"
    xdotool key alt+F4
  fi
  wait_exit || code=$?
  [ "$code" -eq 0 ] || fail "exit code after $2 is $code, not 0"
}

# Presses Return on the "Error" box $1 and waits until it is gone.
dismiss_error_box() {
  focus "$1"
  xdotool key Return
  wait_gone Error
}

# The default graph as the writer puts it.
default_graph='{"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[16.0,256.0],"type":"anim","values":{"file":"","syncId":0}},{"id":2,"inputs":{"input":[0,""]},"pos":[1056.0,256.0],"type":"actor"}],"version":1}'
