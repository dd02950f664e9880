#!/usr/bin/env bash
# The real program keeps a recovery copy of its own in $XDG_STATE_HOME/pelmora:
# written when it ends on SIGTERM, SIGINT or SIGHUP with work no file holds
# (here: a file named on the command line, duplicated), with the document's
# whole path beside it; none from a run that changes nothing; locked only
# while the program runs; opened by "File" > "Recover Last Session..." as an
# untitled graph that Ctrl+S saves through the dialog, byte for byte, after
# which the copy is gone.
set -u
pelmora=$(realpath "$1")
data=$(realpath "$2")
. "$(dirname "$0")/lib.sh"

# Starts the program with the given arguments and waits for its window.
run() {
  "$@" &
  app_pid=$!
  win=$(wait_window Pelmora) || fail "no window named Pelmora appeared for: $*"
  sleep 1
  xdotool mousemove 699 650 mousemove_relative 1 0
  sleep 0.3
}
newest_copy() { ls -t "$state"/recovery-*.bt 2>/dev/null | head -n 1; }

start_xvfb
cd "$work"
xev -root >/dev/null 2>&1 & # keeps the server from resetting between runs

# 1. A file opened from the command line and left as it is needs no copy.
cp "$data/roundtrip_input.bt" walk.bt
run "$pelmora" walk.bt
terminate_cleanly
[ -z "$(copies)" ] || fail "a run that changed nothing left a copy: $(copies)"

# 2. Changed, SIGTERM writes the copy, and lets go of the lock.
wait_display
run "$pelmora" walk.bt
duplicate_all
[ -z "$(copies)" ] || fail "a copy was written before the program ended or 30 s passed"
terminate_cleanly
[ "$(copies | wc -l)" -eq 1 ] || fail "not one copy: $(ls -A "$state")"
copy=$(newest_copy)
[ "$("$pelmora" --check "$copy")" = "$copy: ok (6 nodes, 4 links)" ] ||
  fail "the copy does not hold the duplicated graph: $("$pelmora" --check "$copy")"
[ "$(cat "${copy%.bt}-path.txt")" = "$(pwd -P)/walk.bt" ] || fail "the document path beside the copy is: $(cat "${copy%.bt}-path.txt")"
[ "$(stat -c %a "$state")" = 700 ] || fail "the state folder is open to others"
[ -z "$(ls -A "$state" | grep -E '\.(tmp|lock)$')" ] || fail "a temporary or lock file was left: $(ls -A "$state")"

# 3. SIGINT (Ctrl+C at a terminal) writes a copy too, beside the first. A
# background job of a script ignores SIGINT unless told otherwise.
wait_display
cp "$data/roundtrip_other.bt" other.bt
run env --default-signal=INT "$pelmora" "$work/other.bt"
duplicate_all
kill -INT "$app_pid"
code=0
wait "$app_pid" || code=$?
app_pid=
[ "$code" -eq 0 ] || fail "exit code after SIGINT is $code, not 0"
[ "$(copies | wc -l)" -eq 2 ] || fail "SIGINT did not write a second copy: $(ls -A "$state")"
other=$(newest_copy)
[ "$("$pelmora" --check "$other")" = "$other: ok (4 nodes, 2 links)" ] || fail "SIGINT's copy: $("$pelmora" --check "$other")"
[ "$(cat "${other%.bt}-path.txt")" = "$work/other.bt" ] || fail "the document path beside the copy is: $(cat "${other%.bt}-path.txt")"

# 3b. SIGHUP (the terminal that started the program closed) is a quit request too.
wait_display
run "$pelmora" "$work/other.bt"
duplicate_all
kill -HUP "$app_pid"
code=0
wait "$app_pid" || code=$?
app_pid=
[ "$code" -eq 0 ] || fail "exit code after SIGHUP is $code, not 0"
[ "$(copies | wc -l)" -eq 3 ] || fail "SIGHUP did not write a copy: $(ls -A "$state")"

# 4. The menu entry opens the newest copy as an untitled graph: Ctrl+S asks
# for a name, saves its bytes, and the copy, saved, is gone.
wait_display
newest=$(newest_copy)
cp "$newest" expected.bt
run "$pelmora"
click() { # at window point $1 $2; a warp alone does not move SDL's idea of the pointer
  xdotool mousemove $((100 + $1 - 1)) $((100 + $2)) mousemove_relative 1 0 sleep 0.3 click 1 sleep 0.5
}
click 20 12  # "File"
click 80 122 # "Recover Last Session...", below the four entries and a separator
ctrl s
answer_save_dialog "$work/recovered" "Ctrl+S after recovering"
wait_bytes recovered.bt expected.bt || fail "the recovered graph was not saved as the copy's bytes: $(ls -A)"
sleep 1
[ ! -e "$newest" ] || fail "the recovered copy is still offered"
[ "$(copies | wc -l)" -eq 2 ] || fail "recovering and saving left: $(ls -A "$state")"
terminate_cleanly
echo "PASSED"
