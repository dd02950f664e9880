#!/usr/bin/env bash
# Files dropped on the window through XDND, as from a file manager, reach the
# program as WM_DROPFILES: the first of them, named outside ASCII, is loaded
# (Ctrl+S then rewrites it in the writer's form); the others are left alone.
. "$(dirname "$0")/lib.sh"

start_pelmora
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"
sleep 1
first="$work/dröp 歩く.bt"
cp "$data/roundtrip_input.bt" "$first"
cp "$data/roundtrip_other.bt" second.bt
"$host_tools/xdnd-drop" "$win" 740 500 "$first" "$work/second.bt" || fail "the window did not take the drop"
focus "$win"
sleep 0.5
ctrl s
wait_bytes "$first" "$data/example.bt" || fail "the dropped file was not loaded and saved: $(cat "$first")"
cmp -s second.bt "$data/roundtrip_other.bt" || fail "the second dropped file was changed"

close_expecting_exit_0 "$win" close
echo "PASSED"
