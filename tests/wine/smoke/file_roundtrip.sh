#!/usr/bin/env bash
# pelmora.exe with real keys: a file named on the command line in characters
# outside any ANSI code page is loaded, and Ctrl+S rewrites it byte for byte
# as the Linux build does; Ctrl+O opens the "Open" dialog, a typed path opens
# that file, Escape cancels, and browsing in it does not move the working
# folder; Alt+F4 ends the program with exit code 0.
. "$(dirname "$0")/lib.sh"

# 1. Command line, then Ctrl+S: renumbered ids, compact, members in key order.
name='wälk 歩く.bt'
cp "$data/roundtrip_input.bt" "$name"
start_pelmora "$name"
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"
sleep 1
focus "$win"
ctrl s
wait_bytes "$name" "$data/example.bt" || fail "Ctrl+S did not re-save '$name' as expected: $(ls -A; cat "$name")"
[ "$(ls -A | grep -c '\.tmp$')" -eq 0 ] || fail "a temporary file was left: $(ls -A)"

# A dialog that browsed to another folder and was cancelled leaves the working
# folder as it was: the name from the command line still means the same file.
mkdir sub
cp "$data/roundtrip_input.bt" "$name"
ctrl o
dialog=$(wait_window Open) || fail "Ctrl+O showed no Open dialog"
focus "$dialog"
type_path "$work/sub"
xdotool key Return
sleep 0.5
xdotool key Escape
wait_gone Open || fail "Escape did not close the Open dialog"
focus "$win"
sleep 0.5
ctrl s
wait_bytes "$name" "$data/example.bt" || fail "Ctrl+S after browsing did not re-save '$name' where it is"
[ -z "$(ls -A sub)" ] || fail "Ctrl+S wrote into the folder the dialog browsed to: $(ls -A sub)"

# 2. Ctrl+O and a typed path: the other file becomes the document.
cp "$data/roundtrip_other.bt" other.bt
ctrl o
dialog=$(wait_window Open) || fail "Ctrl+O showed no Open dialog"
focus "$dialog"
type_path "$work/other.bt"
xdotool key Return
wait_gone Open || fail "the Open dialog did not close"
focus "$win"
sleep 0.5
ctrl s
printf '%s' '{"nodes":[{"id":1,"pos":[0.0,0.0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[400.0,0.0],"type":"actor"}],"version":1}' > expected-other.bt
wait_bytes other.bt expected-other.bt || fail "Ctrl+S after the dialog did not save other.bt: $(cat other.bt)"
cmp -s "$name" "$data/example.bt" || fail "'$name' changed after another file was opened"

# Escape cancels: the document stays other.bt.
ctrl o
dialog=$(wait_window Open) || fail "the second Ctrl+O showed no Open dialog"
focus "$dialog"
xdotool key Escape
wait_gone Open || fail "Escape did not close the Open dialog"
cp "$data/roundtrip_other.bt" other.bt
focus "$win"
sleep 0.5
ctrl s
wait_bytes other.bt expected-other.bt || fail "Ctrl+S after a cancelled dialog did not save other.bt: $(cat other.bt)"

close_expecting_exit_0 "$win" alt+F4
echo "PASSED"
