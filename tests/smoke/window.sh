#!/usr/bin/env bash
# The real program opens its window, draws, and quits cleanly on SIGTERM;
# without a display it says why and exits 1.
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# No display at all: one line on standard error, exit code 1.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$pelmora" 2>&1 >/dev/null)
code=$?
[ "$code" -eq 1 ] || fail "without a display the exit code is $code, not 1"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "expected one line on stderr, got: $err"
case "$err" in *display*) ;; *) fail "the message does not name the display: $err" ;; esac

start_xvfb
cd "$work"
"$pelmora" &
app_pid=$!
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared"
wait_title "$win" "Untitled - Pelmora"

class=$(xprop -id "$win" WM_CLASS)
case "$class" in *'"pelmora", "Pelmora"'*) ;; *) fail "unexpected window class: $class" ;; esac
icons=$(xprop -id "$win" | grep -a -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
for size in 16 24 32 48 64 128; do
  case "$icons" in *"Icon ($size x $size)"*) ;; *) fail "the window has no $size px icon: $icons" ;; esac
done
geometry=$(xwininfo -id "$win")
echo "$geometry" | grep -q 'Width: 1280' || fail "window width is not 1280: $geometry"
echo "$geometry" | grep -q 'Height: 800' || fail "window height is not 800: $geometry"

sleep 1
screenshot "$work/window.png"
[ -n "${PELMORA_SMOKE_KEEP:-}" ] && cp "$work/window.png" "$PELMORA_SMOKE_KEEP"

terminate
code=$?
[ "$code" -eq 0 ] || fail "exit code after SIGTERM is $code, not 0"
[ ! -e "$work/imgui.ini" ] || fail "imgui.ini was written"
echo "PASSED"
