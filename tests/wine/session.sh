#!/usr/bin/env bash
# One Wine session for all tests of a Windows build:
#   session.sh start|stop BUILD/pelmora.exe
# start: an X server (the display is kept in BUILD/wine-session/display, where
# cmake/wine-run.sh finds it), the build's Wine prefix made if needed, and a
# Wine server that stays up, warmed with one program. stop: both ended.
set -uo pipefail
action=$1
build=$(cd "$(dirname "$2")" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
state="$build/wine-session"
export WINEPREFIX="$build/wineprefix"

stop() {
  wineserver -k 2>/dev/null
  if [ -s "$state/xvfb.pid" ]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null
  fi
  rm -rf "$state"
}

case "$action" in
stop)
  stop
  echo "Wine session ended"
  ;;
start)
  stop # what an interrupted run may have left
  mkdir -p "$state"
  exec 3>"$state/display.new"
  # Detached, so that ctest does not wait for it at the end of this test.
  setsid Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$state/xvfb.log" 2>&1 </dev/null &
  echo $! >"$state/xvfb.pid"
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$state/display.new" ] && break
    sleep 0.1
  done
  [ -s "$state/display.new" ] || { echo "Xvfb did not start: $(cat "$state/xvfb.log")"; exit 1; }
  export DISPLAY=":$(head -n 1 "$state/display.new")"
  start=$(date +%s)
  # The server stays up until stopped; the first program makes the prefix if
  # needed and leaves Wine warm for the tests.
  mkdir -p "$WINEPREFIX"
  setsid wineserver -p </dev/null >"$state/wine.log" 2>&1
  "$root/cmake/wine-run.sh" cmd /c exit 0 >>"$state/wine.log" 2>&1 || { cat "$state/wine.log"; exit 1; }
  echo "$DISPLAY" >"$state/display"
  rm -f "$state/display.new"
  echo "Wine session on $DISPLAY, ready in $(( $(date +%s) - start )) s"
  ;;
*)
  echo "usage: session.sh start|stop BUILD/pelmora.exe" >&2
  exit 2
  ;;
esac
