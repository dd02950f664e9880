#!/usr/bin/env bash
# The real program started on a FIFO nobody writes to: it does not freeze but
# shows the "Error" box, keeps the default graph once the box is dismissed,
# and quits cleanly on SIGTERM.
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

start_xvfb
cd "$work"
mkfifo pipe.bt
"$pelmora" pipe.bt &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
box=$(wait_error_box) || fail "no Error box for a FIFO: $(xwininfo -root -children)"
dismiss_error_box "$box" || fail "the Error box did not close on Return"
shown=
for _ in $(seq 20); do # a loaded machine may take a while to draw the next frame
  shows_default_graph "$win" && { shown=1; break; }
  sleep 0.5
done
[ -n "$shown" ] || fail "the default graph is not shown after the Error box"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"
echo "PASSED"
