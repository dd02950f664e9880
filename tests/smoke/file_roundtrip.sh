#!/usr/bin/env bash
# The real program with real keys: a file named on the command line is
# re-saved with Ctrl+S in the writer's exact form; Ctrl+O opens the GTK file
# chooser, and once it closes the keyboard is ours again; a malformed file
# shows the "Error" box.
set -u
pelmora=$(realpath "$1")
data=$(realpath "$2")
. "$(dirname "$0")/lib.sh"

start_xvfb
cd "$work"
# One client stays connected throughout, so the server never resets between
# the program's runs (it goes when the server does).
xev -root >/dev/null 2>&1 &

# 1. Command line, then Ctrl+S: renumbered ids, compact, members in key order.
cp "$data/roundtrip_input.bt" walk.bt
chmod 640 walk.bt
"$pelmora" walk.bt &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
sleep 1
xdotool windowfocus --sync "$win" 2>/dev/null || true
ctrl s
wait_bytes walk.bt "$data/example.bt" || fail "Ctrl+S did not re-save walk.bt as expected: $(cat walk.bt)"
[ "$(stat -c %a walk.bt)" = 640 ] || fail "saving changed the permission bits to $(stat -c %a walk.bt)"
[ "$(ls -A | grep -c '\.tmp$')" -eq 0 ] || fail "a temporary file was left: $(ls -A)"

# 2. Ctrl+O: the chooser opens in the document's folder; a typed path opens the file.
cp "$data/roundtrip_other.bt" other.bt
ctrl o
dialog=$(wait_window Open) || fail "Ctrl+O showed no Open dialog"
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+l sleep 0.3 type --delay 20 "$work/other.bt"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do
  [ -z "$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null)" ] || fail "the Open dialog did not close"

# The keyboard is back with our window and no key is stuck: Ctrl+S saves the opened file.
sleep 0.5
ctrl s
printf '%s' '{"nodes":[{"id":1,"pos":[0.0,0.0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[400.0,0.0],"type":"actor"}],"version":1}' > expected-other.bt
wait_bytes other.bt expected-other.bt || fail "Ctrl+S after the dialog did not save other.bt: $(cat other.bt)"
cmp -s walk.bt "$data/example.bt" || fail "walk.bt changed after another file was opened"

# Escape cancels the chooser: the document stays other.bt, and Ctrl+S writes it again.
ctrl o
dialog=$(wait_window Open) || fail "the second Ctrl+O showed no Open dialog"
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool key Escape
for _ in $(seq 50); do
  [ -z "$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -z "$(xdotool search --onlyvisible --name '^Open$' 2>/dev/null)" ] || fail "Escape did not close the Open dialog"
cp "$data/roundtrip_other.bt" other.bt
sleep 0.5
ctrl s
wait_bytes other.bt expected-other.bt || fail "Ctrl+S after a cancelled dialog did not save other.bt: $(cat other.bt)"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"

# 3. Ctrl+S on an untitled graph asks through the save dialog; the name gets ".bt".
wait_display
"$pelmora" 2>"$work/untitled.log" &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared without a file: $(cat "$work/untitled.log"; kill -0 $app_pid 2>/dev/null && echo running)"
sleep 1
xdotool windowfocus --sync "$win" 2>/dev/null || true
ctrl s
answer_save_dialog "$work/fresh" "Ctrl+S on an untitled graph"
printf '%s' "$default_graph" > expected-default.bt
wait_bytes fresh.bt expected-default.bt || fail "the save dialog did not save the default graph as fresh.bt: $(ls -A)"
[ ! -e fresh ] || fail "the name was saved without the .bt extension"
terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"

# 4. A malformed file: the "Error" box, and the program goes on once it is dismissed.
cp "$data/malformed.bt" broken.bt
wait_display
"$pelmora" broken.bt &
app_pid=$!
box=$(wait_error_box) || fail "no Error box for a malformed file: $(xwininfo -root -children)"
dismiss_error_box "$box" || fail "the Error box did not close on Return"
cmp -s broken.bt "$data/malformed.bt" || fail "the malformed file was changed"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"
echo "PASSED"
