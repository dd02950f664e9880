#!/usr/bin/env bash
# Runs a Windows program of a cross build under Wine: wine-run.sh PROGRAM.exe [ARGS...]
# The Wine prefix lives beside the program, in the build folder, and is made
# on first use. tests/wine/session.sh keeps one Wine server (and an X server)
# running for a whole test run; without it every program pays a cold start.
set -euo pipefail
program=$1
# Without address randomisation: Debian's wine64 has no preloader, so nothing
# reserves the fixed address of the shared user data (0x7ffe0000), and a
# randomised heap of the wine64 loader sometimes covers it; the program then
# ends at once with no output ("failed to map the shared user data").
wine() { setarch "$(uname -m)" -R wine "$@"; }
build=$(cd "$(dirname "$program")" && pwd)
export WINEPREFIX="${WINEPREFIX:-$build/wineprefix}" WINEARCH=win64 WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8 LC_ALL=C.UTF-8
# Every program of a session on the session's X server, which its Wine desktop uses.
if [ -s "$build/wine-session/display" ]; then
  export DISPLAY=$(cat "$build/wine-session/display")
fi

if [ ! -f "$WINEPREFIX/.pelmora-ready" ]; then
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.pelmora-ready" ]; then
    wine wineboot -i >/dev/null 2>&1 || true
    # No window manager in the test X server: Wine draws its own frames, so
    # closing a dialog or quitting does not wait for one to answer.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    touch "$WINEPREFIX/.pelmora-ready"
  fi
  exec 9>&-
fi
exec setarch "$(uname -m)" -R wine "$@"
