#!/usr/bin/env bash
# pelmora.exe opens its window at 100,100, 1280 by 800 with its icon, draws
# the default graph in the system's Arial (Liberation Sans under Wine), and a
# window manager's close request (WM_DELETE_WINDOW) ends it with exit code 0.
# PELMORA_SCREENSHOT_OUT=FILE.png keeps a picture of the window there.
. "$(dirname "$0")/lib.sh"

start_pelmora
win=$(wait_window Pelmora) || fail "no window named Pelmora appeared: $(cat "$work/pelmora.log")"
wait_title "$win" "Untitled - Pelmora"
# Without a window manager Wine draws the frame itself: the X window is the
# whole window, outer size as created.
geometry=$(xwininfo -id "$win")
echo "$geometry" | grep -q 'Absolute upper-left X:  100' || fail "the window is not at x 100: $geometry"
echo "$geometry" | grep -q 'Absolute upper-left Y:  100' || fail "the window is not at y 100: $geometry"
echo "$geometry" | grep -q 'Width: 1280' || fail "the window is not 1280 wide: $geometry"
echo "$geometry" | grep -q 'Height: 800' || fail "the window is not 800 high: $geometry"
# Wine hands the class icon on to X.
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window has no icon"

sleep 1.5
shows_default_graph "$win" || fail "the default graph is not drawn"
# The menu bar's "File" (below Wine's title bar) is drawn from an outline font
# at 16 px: many grey levels at its edges and 10 to 13 px of ink high. Dear
# ImGui's own font, used when no system font loads, is a 13 px bitmap font
# drawn in two colours.
shot="$work/window.png"
import -window "$win" "$shot" || fail "import could not take a screenshot"
label="-crop 60x26+8+24 +repage"
levels=$(/usr/bin/convert "$shot" $label -format '%k' info:)
height=$(/usr/bin/convert "$shot" $label -colorspace gray -threshold 50% -trim -format '%h' info:)
[ "$levels" -gt 8 ] || fail "the menu text is drawn in $levels colours: not an outline font"
[ "$height" -ge 10 ] && [ "$height" -le 13 ] || fail "the menu text is $height px high: not the 16 px font"
if [ -n "${PELMORA_SCREENSHOT_OUT:-}" ]; then
  cp "$shot" "$PELMORA_SCREENSHOT_OUT" && echo "kept $PELMORA_SCREENSHOT_OUT"
fi

close_expecting_exit_0 "$win" close
[ ! -e "$work/imgui.ini" ] || fail "imgui.ini was written"
echo "PASSED"
