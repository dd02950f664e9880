#!/usr/bin/env bash
# The end of the Windows session (wineboot --end-session sends
# WM_QUERYENDSESSION and WM_ENDSESSION), or taskkill (WM_CLOSE), while the
# real pelmora.exe has unsaved work and nothing, the Open dialog or the
# "Error" box up: its recovery copy is written and the program ends with
# exit code 0.
. "$(dirname "$0")/lib.sh"

copies="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Pelmora"

# end_with WHAT HOW: what is up (nothing, open, error) when the session ends
# (session) or taskkill asks the program to close (taskkill).
end_with() {
  rm -rf "$copies"
  cp "$data/example.bt" walk.bt
  cp "$data/malformed.bt" broken.bt
  start_pelmora walk.bt
  local win code=0 copy
  win=$(wait_window Pelmora) || fail "$1: no window named Pelmora appeared: $(cat "$work/pelmora.log")"
  sleep 1
  focus "$win"
  # Work no file holds: every node duplicated.
  ctrl a
  sleep 0.3
  ctrl d
  sleep 0.5
  if [ "$1" != nothing ]; then
    ctrl o
    local dialog
    dialog=$(wait_window Open) || fail "$1: Ctrl+O showed no Open dialog"
    if [ "$1" = error ]; then
      focus "$dialog"
      type_path "$work/broken.bt"
      xdotool key Return
      wait_window Error >/dev/null || fail "$1: no Error box for broken.bt"
    fi
    sleep 0.5
  fi
  if [ "$2" = session ]; then
    "$wine_run" wineboot --end-session >>"$work/wineboot.log" 2>&1
  else
    "$wine_run" taskkill /im pelmora.exe >>"$work/taskkill.log" 2>&1
  fi
  wait_exit || code=$?
  [ "$code" -eq 0 ] || fail "$1, $2: the exit code is $code, not 0"
  copy=$(cd "$copies" 2>/dev/null && ls recovery-*.bt 2>/dev/null)
  [ -n "$copy" ] || fail "$1, $2: no recovery copy of walk.bt: $(ls -A "$copies" 2>&1)"
  [ "$(cd "$copies" && "$wine_run" "$pelmora" --check "$copy" | tr -d '\r')" = "$copy: ok (6 nodes, 4 links)" ] ||
    fail "$1, $2: the copy does not hold the duplicated graph: $(cd "$copies" && "$wine_run" "$pelmora" --check "$copy")"
  cmp -s walk.bt "$data/example.bt" || fail "$1, $2: walk.bt was changed"
  echo "$1, $2: recovery copy written, exit 0"
}

for how in session taskkill; do
  end_with nothing $how
  end_with open $how
  end_with error $how
done
echo "PASSED"
