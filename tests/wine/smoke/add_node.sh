#!/usr/bin/env bash
# pelmora.exe with real keys and mouse: Ctrl+A and Delete empty the canvas, a
# right-click on it opens the Add Node palette, "fixed" and Enter make a
# "Fixed Value" node at the click, and Ctrl+S saves that one node.
. "$(dirname "$0")/lib.sh"

printf '%s' "$default_graph" > walk.bt
start_pelmora walk.bt
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"
sleep 1
focus "$win"
# Over empty canvas, below the nodes, in the window's own pixels.
xdotool mousemove --window "$win" 600 550 mousemove_relative 1 0
sleep 0.3
ctrl a
xdotool key Delete
sleep 0.3
xdotool click 3
sleep 0.5
xdotool type --delay 30 fixed
sleep 0.3
xdotool key Return
sleep 0.3
ctrl s
for _ in $(seq 100); do
  grep -q fixed_val walk.bt && break
  sleep 0.1
done
saved=$(cat walk.bt)
[ "$(grep -o '"type"' walk.bt | wc -l)" -eq 1 ] || fail "the saved file does not hold one node: $saved"
grep -q '"type":"fixed_val"' walk.bt || fail "the saved node is no Fixed Value: $saved"
# The canvas starts 8 pixels inside the client area, below the menu bar:
# the click is near canvas point (592, 520), wherever Wine puts the frame.
pos=$(grep -o '"pos":\[[-0-9.]*,[-0-9.]*\]' walk.bt | grep -o '[-0-9.]*,[-0-9.]*')
x=${pos%,*}; y=${pos#*,}
awk -v x="$x" -v y="$y" 'BEGIN { exit !(x >= 560 && x <= 600 && y >= 480 && y <= 530) }' ||
  fail "the node is not at the click point: $pos"

close_expecting_exit_0 "$win" alt+F4
echo "PASSED"
