#!/usr/bin/env bash
# pelmora.exe with real keys and mouse: Ctrl+A and Delete empty the canvas, a
# right-click on it opens the Add Node palette, "fixed" and Enter make a
# "Fixed Value" node at the click, and Ctrl+S saves that one node. The
# window's title names the file, and a "*" shows the graph is not saved.
. "$(dirname "$0")/lib.sh"

printf '%s' "$default_graph" > walk.bt
start_pelmora walk.bt
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"
sleep 1
focus "$win"
# Over empty canvas, below the nodes, in the window's own pixels.
xdotool mousemove --window "$win" 600 550 mousemove_relative 1 0
sleep 0.3
wait_title "$win" "walk.bt - Pelmora"
add_node_on_emptied_canvas fixed walk.bt fixed_val
# The title names the file, with a "*" while the graph differs from it.
wait_title "$win" "walk.bt - Pelmora"
ctrl z
wait_title "$win" "*walk.bt - Pelmora"
ctrl y
wait_title "$win" "walk.bt - Pelmora"
# The canvas starts 8 pixels inside the client area, below the menu bar:
# the click is near canvas point (592, 520), wherever Wine puts the frame.
node_within walk.bt 560 600 480 530

close_expecting_exit_0 "$win" alt+F4
echo "PASSED"
