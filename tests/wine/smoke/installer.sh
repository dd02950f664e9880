#!/usr/bin/env bash
# The installer, as a managed install runs it (/S), for the current user and
# for all users (/AllUsers): the program and its console twin, a Start-menu
# entry, the .bt file type and the "Apps and features" entry, each where the
# mode puts them; a .bt file opened through the file type starts Pelmora with
# it loaded (Ctrl+S rewrites it byte for byte); the silent uninstall leaves
# no file and no key it made, and gives back the .bt file type that was there
# before. (Wine's HKEY_CLASSES_ROOT holds only the machine's classes, so the
# per-user file type is opened by its registered command, as Explorer would.)
. "$(dirname "$0")/lib.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup="$build/pelmora-$version-windows-x64-setup.exe"
[ -f "$setup" ] || fail "no installer: $setup"
drive="$WINEPREFIX/drive_c"
user="users/$(id -un)"

reg() { "$wine_run" reg "$@" 2>/dev/null | tr -d '\r'; }
windows_path() { local p="Z:$1"; echo "${p//\//\\}"; }
# What an install may touch: the files on drive C: (but temporary ones, the
# program's recovery copies and Wine's own) and the classes and uninstall
# entries of the user and the machine.
snapshot() {
  (cd "$drive" && find . -path "./$user/Temp" -prune -o -path "./$user/AppData/Local/Temp" -prune \
    -o -path "./$user/AppData/Local/Pelmora" -prune -o -path ./windows -prune -o -print | sort) >"$1.files"
  local root
  for root in HKCU HKLM; do
    reg export "$root\\Software\\Classes" "$(windows_path "$work/$1.$root.reg")" /y >/dev/null
    iconv -f utf-16 -t utf-8 "$1.$root.reg" | tr -d '\r' >"$1.$root.classes"
    reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s >"$1.$root.uninstall"
  done
}

# check_mode MODE ROOT TARGET START_MENU [SETUP_OPTION]: one install and uninstall.
check_mode() {
  local mode=$1 root=$2 target=$3 menu=$4
  shift 4
  [ ! -e "$drive/$target" ] || fail "$mode: Pelmora is installed already in $target"
  # Another program's .bt type, to be kept and given back.
  reg add "$root\\Software\\Classes\\.bt" /ve /d Other.Tree /f >/dev/null
  # Every Windows has the list of installed programs; a fresh Wine prefix may
  # not have it yet, and the uninstaller rightly leaves the list in place.
  reg add "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /f >/dev/null
  snapshot "$mode-before"
  trap '"$wine_run" "$drive/'"$target"'/uninstall.exe" /S '"$*"' >/dev/null 2>&1; sleep 2
    reg delete "'"$root"'\Software\Classes\.bt" /f >/dev/null; cleanup' EXIT

  "$wine_run" "$setup" /S "$@" >setup.log 2>&1 || fail "$mode: the silent install failed: $(cat setup.log)"
  local file
  for file in pelmora.exe pelmora.com uninstall.exe LICENSE.txt README.txt; do
    [ -f "$drive/$target/$file" ] || fail "$mode: the install left out $file: $(ls -A "$drive/$target")"
  done
  [ -f "$drive/$menu/Pelmora.lnk" ] || fail "$mode: no Start-menu entry in $menu"
  local exe="C:\\${target//\//\\}\\pelmora.exe"
  reg query "$root\\Software\\Classes\\.bt" /ve | grep -q 'Pelmora.BlendTree' ||
    fail "$mode: .bt is not Pelmora's: $(reg query "$root\\Software\\Classes\\.bt" /ve)"
  local command icon entry value
  command=$(reg query "$root\\Software\\Classes\\Pelmora.BlendTree\\shell\\open\\command" /ve)
  [[ "$command" == *"\"$exe\" \"%1\""* ]] || fail "$mode: the open command is: $command"
  icon=$(reg query "$root\\Software\\Classes\\Pelmora.BlendTree\\DefaultIcon" /ve)
  [[ "$icon" == *"\"$exe\",0"* ]] || fail "$mode: the file type's icon is: $icon"
  entry=$(reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pelmora")
  for value in "DisplayName    REG_SZ    Pelmora" "DisplayVersion    REG_SZ    $version" \
    "QuietUninstallString    REG_SZ    \"${exe%pelmora.exe}uninstall.exe\" /S"; do
    [[ "$entry" == *"$value"* ]] || fail "$mode: the uninstall entry lacks '$value': $entry"
  done

  # Opened through the file type, as a double-click in Explorer does.
  local name="wälk-$mode.bt" win
  cp "$data/roundtrip_input.bt" "$name"
  if [ "$root" = HKLM ]; then
    "$wine_run" start /unix "$work/$name" >start.log 2>&1 || fail "$mode: start failed: $(cat start.log)"
  else
    "$wine_run" "$drive/$target/pelmora.exe" "$(windows_path "$work/$name")" >start.log 2>&1 &
    app_pid=$!
  fi
  win=$(wait_window Pelmora) || fail "$mode: opening $name showed no window"
  sleep 1
  focus "$win"
  ctrl s
  wait_bytes "$name" "$data/example.bt" || fail "$mode: Ctrl+S did not re-save '$name' as loaded: $(cat "$name")"
  focus "$win"
  xdotool key alt+F4
  wait_gone Pelmora || fail "$mode: the window did not close"
  app_pid=

  "$wine_run" "$drive/$target/uninstall.exe" /S "$@" >uninstall.log 2>&1 ||
    fail "$mode: the silent uninstall failed: $(cat uninstall.log)"
  # The uninstaller runs on from a copy of itself: wait for it to finish.
  for _ in $(seq 100); do
    [ -e "$drive/$target" ] || [ -e "$drive/$menu/Pelmora.lnk" ] || break
    sleep 0.1
  done
  sleep 1
  snapshot "$mode-after"
  for file in files HKCU.classes HKLM.classes HKCU.uninstall HKLM.uninstall; do
    diff "$mode-before.$file" "$mode-after.$file" >diff.txt || fail "$mode: left or taken in $file: $(cat diff.txt)"
  done
  reg query "$root\\Software\\Classes\\.bt" /ve | grep -q 'Other.Tree' || fail "$mode: the earlier .bt type did not come back"
  reg delete "$root\\Software\\Classes\\.bt" /f >/dev/null
  trap cleanup EXIT
  echo "$mode: PASSED"
}

check_mode user HKCU "$user/AppData/Local/Programs/Pelmora" "$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
check_mode all HKLM "Program Files/Pelmora" "ProgramData/Microsoft/Windows/Start Menu/Programs" /AllUsers

# By hand, as a user clicks through it: Next, Install, and on the last page
# Finish with "Run Pelmora" ticked starts the program.
target="$user/AppData/Local/Programs/Pelmora"
trap '"$wine_run" "$drive/'"$target"'/uninstall.exe" /S >/dev/null 2>&1; sleep 2; cleanup' EXIT
"$wine_run" "$setup" >setup.log 2>&1 &
setup_pid=$!
setup_win=$(wait_window "Pelmora Setup") || fail "the installer showed no window: $(cat setup.log)"
sleep 1
for page in users folder; do
  focus "$setup_win"
  xdotool key Return
  sleep 1
done
for _ in $(seq 100); do
  [ -f "$drive/$target/uninstall.exe" ] && break
  sleep 0.1
done
[ -f "$drive/$target/pelmora.exe" ] || fail "the install by hand put no pelmora.exe in $target"
sleep 2 # the last page comes once the files are in
focus "$setup_win"
xdotool key Return
win=$(wait_window Pelmora) || fail "Finish with \"Run Pelmora\" started no Pelmora: $(cat setup.log)"
wait_title "$win" "Untitled - Pelmora"
wait "$setup_pid" || fail "the installer ended with $?"
focus "$win"
xdotool key alt+F4
wait_gone Pelmora || fail "the window did not close"
echo "PASSED"
