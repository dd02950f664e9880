#!/usr/bin/env bash
# Selections far larger than one X request travel in pieces (INCR): Ctrl+C
# of 300,000 nodes reaches another program whole through xclip, and a
# 50,000-node tree that xclip offers pastes whole; the program lives through
# both.
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
need xclip xclip

# A tree of $1 "base_pose" nodes in the form a save writes.
tree() {
  awk -v n="$1" 'BEGIN {
    printf "{\"nodes\":["
    for (i = 1; i <= n; i++)
      printf "%s{\"id\":%d,\"pos\":[%d.0,%d.0],\"type\":\"base_pose\"}", (i > 1 ? "," : ""), i, (i % 400) * 300, int(i / 400) * 200
    printf "],\"version\":1}"
  }'
}
nodes() { grep -o '"type"' "$1" | wc -l; }

start_xvfb
cd "$work"
xev -root >/dev/null 2>&1 &
tree 300000 > big.bt
tree 50000 > offered.bt
cp offered.bt walk.bt
start_on big.bt
sleep 1 # a large tree takes its first frames to load

# 1. Copy 300,000 nodes and read them from another program.
ctrl a
ctrl c
for _ in $(seq 120); do
  timeout 60 xclip -o -selection clipboard > copied.bt 2>/dev/null && [ -s copied.bt ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended while copying 300,000 nodes"
  sleep 0.5
done
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after copying 300,000 nodes"
cmp -s copied.bt big.bt || fail "xclip read $(stat -c %s copied.bt) bytes with $(nodes copied.bt) nodes, not the 300,000 copied"
terminate_cleanly

# 2. Paste 50,000 nodes that xclip holds into a graph of 50,000: Ctrl+S saves 100,000.
wait_display
xclip -selection clipboard -i offered.bt
start_on walk.bt
sleep 1
ctrl v
sleep 1
ctrl s
for _ in $(seq 120); do
  [ "$(nodes walk.bt)" -eq 100000 ] && break
  sleep 0.5
done
[ "$(nodes walk.bt)" -eq 100000 ] || fail "Ctrl+V of 50,000 nodes from xclip then Ctrl+S saved $(nodes walk.bt) nodes, not 100,000"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the paste"
terminate_cleanly
echo "PASSED"
