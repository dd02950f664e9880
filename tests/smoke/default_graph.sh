#!/usr/bin/env bash
# Starts the real program on its own X server, waits for its window, takes a
# screenshot of the default graph and checks that something was drawn, then
# asks it to quit and expects a clean exit.
#
#   default_graph.sh <pelmora> <test data dir>
#
# PELMORA_SCREENSHOT_OUT=<file.png> keeps the screenshot there.
# Exit 77 (skipped) when no X server or screenshot tool is available.
set -u

program=$(realpath "$1")
for tool in Xvfb xdotool import identify; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skip: no $tool"; exit 77; }
done
# A "convert" wrapper may shadow ImageMagick's; call it by its full path.
convert=/usr/bin/convert
[ -x "$convert" ] || { echo "skip: no $convert"; exit 77; }

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and tells us which.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "skip: Xvfb did not start"; cat "$work/xvfb.log"; exit 77; }
export DISPLAY=":$(head -n1 "$work/display")"

export HOME="$work/home" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
mkdir -p "$HOME"
cd "$work" || exit 1

"$program" >"$work/pelmora.log" 2>&1 &
app_pid=$!

window=
for _ in $(seq 150); do
    window=$(xdotool search --name '^Pelmora$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "FAIL: no Pelmora window"
    cat "$work/pelmora.log"
    exit 1
fi

# A few frames for the fonts and the canvas to settle.
sleep 1.5
shot="$work/screenshot.png"
import -window "$window" "$shot" || { echo "FAIL: screenshot"; exit 1; }

size=$(identify -format '%wx%h' "$shot")
echo "screenshot $size"
[ "$size" = "1280x800" ] || { echo "FAIL: the window is $size, not 1280x800"; exit 1; }

# Not blank: many distinct colours (nodes, headers, pins, text), not one flat fill.
colours=$("$convert" "$shot" -format '%k' info:)
echo "distinct colours: $colours"
[ "$colours" -ge 50 ] || { echo "FAIL: the window looks blank"; exit 1; }

# The two default nodes sit left and right on the canvas: their header bands
# ("Full Animation" green, "Actor" red) must show up in their halves.
has_colour_near() { # region, r, g, b
    "$convert" "$shot" -crop "$1" +repage -fuzz 12% -fill white -opaque "rgb($2,$3,$4)" \
        -fill black +opaque white -format '%[fx:mean]' info:
}
green=$(has_colour_near 640x500+0+200 90 136 44)
red=$(has_colour_near 640x500+640+200 153 0 0)
echo "header share: green $green, red $red"
awk -v g="$green" -v r="$red" 'BEGIN { exit !(g > 0.001 && r > 0.001) }' ||
    { echo "FAIL: the default nodes' headers are missing"; exit 1; }

if [ -n "${PELMORA_SCREENSHOT_OUT:-}" ]; then
    cp "$shot" "$PELMORA_SCREENSHOT_OUT" && echo "kept $PELMORA_SCREENSHOT_OUT"
fi

kill -TERM "$app_pid"
status=0
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "FAIL: still running after SIGTERM"
    exit 1
fi
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status"; cat "$work/pelmora.log"; exit 1; }
echo "ok"
