#!/usr/bin/env bash
# The real program: Ctrl+A and Delete leave an empty canvas; a right-click on
# it opens the Add Node palette, "fixed" and Enter make a "Fixed Value" node
# there, and Ctrl+S saves a file holding that one node at the click point.
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

start_xvfb
cd "$work"
printf '%s' '{"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[16.0,256.0],"type":"anim","values":{"file":"","syncId":0}},{"id":2,"inputs":{"input":[0,""]},"pos":[1056.0,256.0],"type":"actor"}],"version":1}' > walk.bt
"$pelmora" walk.bt &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
sleep 1
xdotool windowfocus --sync "$win" 2>/dev/null || true
# The pointer over empty canvas, below the nodes; a warp needs an XTest move after it.
xdotool mousemove 699 650 mousemove_relative 1 0
sleep 0.3

add_node_on_emptied_canvas fixed walk.bt fixed_val
# The window's client area starts at screen (100, 100); the canvas starts
# 8 pixels inside it and below the 22-pixel menu bar, with canvas point
# (0, 0) at its corner: the click at screen (700, 650) is canvas (592, 520).
node_within walk.bt 590 594 518 522

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"
echo "PASSED"
