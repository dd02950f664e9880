#!/usr/bin/env bash
# The real program with the system clipboard: Ctrl+A and Ctrl+C put the
# default graph's nodes on the X11 CLIPBOARD as blend-tree text, Ctrl+V pastes
# them (Ctrl+S then saves four nodes), Ctrl+Z takes the paste back (Ctrl+S
# then saves the default graph's bytes again).
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (scripts/bootstrap installs it)"
command -v xclip >/dev/null 2>&1 || skip "xclip is not installed (scripts/bootstrap installs it)"

start_xvfb
cd "$work"
printf '%s' "$default_graph" > default.bt
cp default.bt walk.bt
start_on walk.bt

ctrl a
ctrl c
clipboard=
for _ in $(seq 50); do
  clipboard=$(xclip -o -selection clipboard 2>/dev/null) && [ -n "$clipboard" ] && break
  sleep 0.1
done
[ "$clipboard" = "$(cat default.bt)" ] || fail "the clipboard does not hold the default graph's nodes: '$clipboard'"

ctrl v
sleep 0.3
ctrl s
for _ in $(seq 100); do
  [ "$(grep -o '"type"' walk.bt | wc -l)" -eq 4 ] && break
  sleep 0.1
done
[ "$(grep -o '"type"' walk.bt | wc -l)" -eq 4 ] || fail "Ctrl+V then Ctrl+S did not save four nodes: $(cat walk.bt)"
grep -q '"inputs":{"speedMod":\[0,""\]},"pos":\[16.0,256.0\],"type":"anim"' walk.bt || fail "the nodes that were there moved: $(cat walk.bt)"

ctrl z
sleep 0.3
ctrl s
wait_bytes walk.bt default.bt || fail "Ctrl+Z then Ctrl+S did not save the default graph: $(cat walk.bt)"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"
echo "PASSED"
