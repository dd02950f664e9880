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
# The window's client area starts at screen (100, 100); the canvas starts
# 8 pixels inside it and below the 22-pixel menu bar, with canvas point
# (0, 0) at its corner: the click at screen (700, 650) is canvas (592, 520).
pos=$(grep -o '"pos":\[[-0-9.]*,[-0-9.]*\]' walk.bt | grep -o '[-0-9.]*,[-0-9.]*')
x=${pos%,*}; y=${pos#*,}
awk -v x="$x" -v y="$y" 'BEGIN { exit !(x >= 590 && x <= 594 && y >= 518 && y <= 522) }' ||
  fail "the node is not at the click point: $pos"
echo "node at $pos"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"
echo "PASSED"
