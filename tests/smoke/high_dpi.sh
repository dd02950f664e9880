#!/usr/bin/env bash
# A desktop at 200 % (Xft.dpi 192, as GNOME and KDE publish it): the window
# opens at twice 1280 by 800, and the menu's text is twice as tall as at 96 dpi.
set -u
pelmora=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
start_xvfb 2800x1800
cd "$work"

# The height of the lit pixels of the "File" menu title, in a screenshot of window $1 at scale $2.
file_title_height() {
  local shot="$work/menu-$2.png"
  import -window "$1" "$shot" || fail "import could not take a screenshot"
  /usr/bin/convert "$shot" -crop "$((38 * $2))x$((22 * $2))+0+0" +repage -colorspace gray -threshold 50% -trim \
    -format '%h' info:
}

# Opens the program at the dpi $1 (scale $2); prints "WIDTHxHEIGHT TITLE_HEIGHT" and quits it.
measure() {
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$1")"
  "$pelmora" &
  app_pid=$!
  local win size height
  win=$(wait_window Pelmora) || fail "no window named Pelmora appeared at $1 dpi"
  sleep 1
  size=$(xwininfo -id "$win" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  height=$(file_title_height "$win" "$2")
  terminate || fail "exit code after SIGTERM at $1 dpi is not 0"
  echo "$size $height"
}

read -r size1 title1 <<< "$(measure 96 1)"
read -r size2 title2 <<< "$(measure 192 2)"
[ "$size1" = "1280x800" ] || fail "at 96 dpi the window is $size1, not 1280x800"
[ "$size2" = "2560x1600" ] || fail "at 192 dpi the window is $size2, not 2560x1600"
[ "$title1" -ge 6 ] || fail "no menu title found at 96 dpi (height $title1)"
# Twice as tall, give or take the pixel that anti-aliasing lights at either edge.
[ "$title2" -ge $((2 * title1 - 2)) ] && [ "$title2" -le $((2 * title1 + 2)) ] ||
  fail "the menu title is $title2 px tall at 192 dpi and $title1 px at 96 dpi"
echo "PASSED"
