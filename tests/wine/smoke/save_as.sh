#!/usr/bin/env bash
# Ctrl+S on an untitled graph shows the "Save As" dialog; a typed name that
# does not exist yet is accepted and saved with ".bt" appended.
. "$(dirname "$0")/lib.sh"

start_pelmora
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"
sleep 1
focus "$win"
ctrl s
dialog=$(wait_window 'Save As') || fail "Ctrl+S on an untitled graph showed no Save As dialog"
focus "$dialog"
type_path "$work/fresh"
xdotool key Return
printf '%s' "$default_graph" > expected-default.bt
wait_bytes fresh.bt expected-default.bt || fail "the save dialog did not save the default graph as fresh.bt: $(ls -A)"
[ ! -e fresh ] || fail "the name was saved without the .bt extension"
wait_gone 'Save As' || fail "the Save As dialog did not close"

close_expecting_exit_0 "$win" alt+F4
echo "PASSED"
