#!/usr/bin/env bash
# The real program keeps a recovery copy in $XDG_STATE_HOME/pelmora: written
# when it ends on SIGTERM, SIGINT or SIGHUP after the graph changed (here: a file named
# on the command line), with the document's whole path beside it; left alone
# by a run that changes nothing; opened by "File" > "Recover Last Session..."
# as an untitled graph that Ctrl+S saves through the dialog, byte for byte.
set -u
pelmora=$(realpath "$1")
data=$(realpath "$2")
. "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (scripts/bootstrap installs it)"

export XDG_STATE_HOME="$HOME/state"
copy="$XDG_STATE_HOME/pelmora/recovery.bt"
beside="$XDG_STATE_HOME/pelmora/recovery-path.txt"

# Starts the program with the given arguments and waits for its window.
run() {
  "$@" &
  app_pid=$!
  wait_window Pelmora >/dev/null || fail "no window named Pelmora appeared for: $*"
  sleep 1
}

start_xvfb
cd "$work"
xev -root >/dev/null 2>&1 & # keeps the server from resetting between runs

# 1. A file opened from the command line (a relative path) changed the graph: SIGTERM writes the copy.
cp "$data/roundtrip_input.bt" walk.bt
run "$pelmora" walk.bt
[ ! -e "$copy" ] || fail "a copy was written before the program ended or 30 s passed"
terminate_cleanly
cmp -s "$copy" "$data/example.bt" || fail "the copy does not hold the graph's bytes: $(cat "$copy" 2>&1)"
[ "$(cat "$beside")" = "$(pwd -P)/walk.bt" ] || fail "the document path beside the copy is: $(cat "$beside" 2>&1)"
[ "$(stat -c %a "$XDG_STATE_HOME/pelmora")" = 700 ] || fail "the state folder is open to others"
[ "$(ls -A "$XDG_STATE_HOME/pelmora" | grep -c '\.tmp$')" -eq 0 ] || fail "a temporary file was left"

# 2. A run that changes nothing leaves the copy as it was.
wait_display
touch -d '2001-01-01' "$copy" "$beside"
run "$pelmora"
terminate_cleanly
cmp -s "$copy" "$data/example.bt" || fail "a run without changes replaced the copy: $(cat "$copy")"
[ "$(stat -c %Y "$copy")" = "$(date -d '2001-01-01' +%s)" ] || fail "a run without changes wrote the copy again"

# 3. SIGINT (Ctrl+C at a terminal) writes the copy too. A background job of a
# script ignores SIGINT unless told otherwise.
wait_display
cp "$data/roundtrip_other.bt" other.bt
run env --default-signal=INT "$pelmora" "$work/other.bt"
kill -INT "$app_pid"
code=0
wait "$app_pid" || code=$?
app_pid=
[ "$code" -eq 0 ] || fail "exit code after SIGINT is $code, not 0"
printf '%s' '{"nodes":[{"id":1,"pos":[0.0,0.0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[400.0,0.0],"type":"actor"}],"version":1}' > expected-other.bt
cmp -s "$copy" expected-other.bt || fail "SIGINT did not write the copy: $(cat "$copy")"
[ "$(cat "$beside")" = "$work/other.bt" ] || fail "the document path beside the copy is: $(cat "$beside")"

# 3b. SIGHUP (the terminal that started the program closed) is a quit request too.
wait_display
rm -f "$copy"
run "$pelmora" "$work/other.bt"
kill -HUP "$app_pid"
code=0
wait "$app_pid" || code=$?
app_pid=
[ "$code" -eq 0 ] || fail "exit code after SIGHUP is $code, not 0"
cmp -s "$copy" expected-other.bt || fail "SIGHUP did not write the copy: $(cat "$copy" 2>&1)"

# 4. The menu entry opens the copy as an untitled graph: Ctrl+S asks for a name.
wait_display
run "$pelmora"
click() { # at window point $1 $2; a warp alone does not move SDL's idea of the pointer
  xdotool mousemove $((100 + $1 - 1)) $((100 + $2)) mousemove_relative 1 0 sleep 0.3 click 1 sleep 0.5
}
click 20 12  # "File"
click 80 122 # "Recover Last Session...", below the four entries and a separator
ctrl s
answer_save_dialog "$work/recovered" "Ctrl+S after recovering"
wait_bytes recovered.bt expected-other.bt || fail "the recovered graph was not saved as the copy's bytes: $(ls -A)"
terminate_cleanly
echo "PASSED"
