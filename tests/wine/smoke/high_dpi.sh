#!/usr/bin/env bash
# Windows' display scale at 200 % (LogPixels 192): pelmora.exe asks for twice
# 1280 by 800, cut to the work area of the session's 1600 by 1000 screen, and
# its menu text is twice as tall as at 96 dpi. The prefix's setting is put
# back when the test ends, whatever happens.
. "$(dirname "$0")/lib.sh"

desktop='HKCU\Control Panel\Desktop'
set_dpi() { "$wine_run" reg add "$desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
trap 'set_dpi 96; cleanup' EXIT

# Opens pelmora.exe at the dpi $1; prints "WIDTHxHEIGHT INK_HEIGHT" (the lit
# rows of the menu bar's "File"), then closes it.
measure() {
  set_dpi "$1" || fail "could not set LogPixels to $1"
  start_pelmora
  local win size shot="$work/window-$1.png" scale=$(($1 / 96)) height
  win=$(wait_window Pelmora) || fail "no window named Pelmora appeared at $1 dpi: $(cat "$work/pelmora.log")"
  sleep 1.5
  size=$(xwininfo -id "$win" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  import -window "$win" "$shot" || fail "import could not take a screenshot"
  # "File" alone, below the title bar Wine draws (23 px high at 96 dpi,
  # about twice that at 192).
  height=$(/usr/bin/convert "$shot" -crop "$((30 * scale))x$((22 * scale))+$((8 * scale))+$((24 * scale))" +repage \
           -colorspace gray -threshold 50% -trim -format '%h' info:)
  close_expecting_exit_0 "$win" close
  echo "$size $height"
}

read -r size1 ink1 <<< "$(measure 96)"
read -r size2 ink2 <<< "$(measure 192)"
[ "$size1" = "1280x800" ] || fail "at 96 dpi the window is $size1, not 1280x800"
[ "$size2" = "1600x1000" ] || fail "at 192 dpi the window is $size2, not the whole 1600x1000 work area"
[ "$ink1" -ge 10 ] && [ "$ink1" -le 13 ] || fail "at 96 dpi the menu text is $ink1 px high: not the 16 px font"
[ "$ink2" -ge $((2 * ink1 - 2)) ] && [ "$ink2" -le $((2 * ink1 + 2)) ] ||
  fail "the menu text is $ink2 px high at 192 dpi and $ink1 px at 96 dpi"
echo "PASSED"
