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
add_node_on_emptied_canvas fixed walk.bt fixed_val
# The canvas starts 8 pixels inside the client area, below the menu bar:
# the click is near canvas point (592, 520), wherever Wine puts the frame.
node_within walk.bt 560 600 480 530

close_expecting_exit_0 "$win" alt+F4
echo "PASSED"
