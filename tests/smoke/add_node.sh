#!/usr/bin/env bash
# The real program: Ctrl+A and Delete leave an empty canvas; a right-click on
# it opens the Add Node palette, "fixed" and Enter make a "Fixed Value" node
# there, and Ctrl+S saves a file holding that one node at the click point.
# The window's title names the file, and a "*" shows the graph is not saved.
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

start_xvfb
cd "$work"
printf '%s' "$default_graph" > walk.bt
start_on walk.bt

wait_title "$win" "walk.bt - Pelmora"
add_node_on_emptied_canvas fixed walk.bt fixed_val
# The title names the file, with a "*" while the graph differs from it.
wait_title "$win" "walk.bt - Pelmora"
ctrl z
wait_title "$win" "*walk.bt - Pelmora"
ctrl y
wait_title "$win" "walk.bt - Pelmora"
# The window's client area starts at screen (100, 100); the canvas starts
# 8 pixels inside it and below the 22-pixel menu bar, with canvas point
# (0, 0) at its corner: the click at screen (700, 650) is canvas (592, 520).
node_within walk.bt 590 594 518 522

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"
echo "PASSED"
