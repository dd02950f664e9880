# Finding and looking at the program's windows on an X server, for the smoke
# tests of both builds (tests/smoke, tests/wine/smoke). Needs xdotool,
# ImageMagick, a `fail` function and a `work` folder.

# Waits until a window with exactly this name is shown, or one whose title
# names a document before it, as the main window's does ("*walk.bt -
# Pelmora"); prints its id.
wait_window() {
  local name=$1 id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^(.+ - )?$name\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until window $1 is titled exactly $2; fails with the title it has.
wait_title() {
  local title
  for _ in $(seq 100); do
    title=$(xdotool getwindowname "$1" 2>/dev/null)
    [ "$title" = "$2" ] && return 0
    sleep 0.1
  done
  fail "the window is titled '$title', not '$2'"
}

# Whether window $1 shows the default graph: the header bands of "Full
# Animation" (green) and "Actor" (red) in the left and right halves.
shows_default_graph() {
  local shot="$work/graph.png" green red
  import -window "$1" "$shot" || fail "import could not take a screenshot"
  green=$(/usr/bin/convert "$shot" -crop 640x500+0+200 +repage -fuzz 12% -fill white -opaque "rgb(90,136,44)" \
          -fill black +opaque white -format '%[fx:mean]' info:)
  red=$(/usr/bin/convert "$shot" -crop 640x500+640+200 +repage -fuzz 12% -fill white -opaque "rgb(153,0,0)" \
        -fill black +opaque white -format '%[fx:mean]' info:)
  awk -v g="$green" -v r="$red" 'BEGIN { exit !(g > 0.001 && r > 0.001) }'
}

# With the pointer over empty canvas: Ctrl+A and Delete empty it, a
# right-click opens the Add Node palette, $1 is typed into its search and
# Enter makes the best match there; Ctrl+S saves into file $2, which the
# program already has as its document, and this waits until $2 holds type $3.
# Needs a `ctrl` function.
add_node_on_emptied_canvas() {
  ctrl a
  xdotool key Delete
  sleep 0.3
  xdotool click 3
  sleep 0.5
  xdotool type --delay 30 "$1"
  sleep 0.3
  xdotool key Return
  sleep 0.3
  ctrl s
  for _ in $(seq 100); do
    grep -q "\"type\":\"$3\"" "$2" && break
    sleep 0.1
  done
  [ "$(grep -o '"type"' "$2" | wc -l)" -eq 1 ] || fail "the saved file does not hold one node: $(cat "$2")"
  grep -q "\"type\":\"$3\"" "$2" || fail "the saved node is no $3: $(cat "$2")"
}

# Fails unless the one node saved in file $1 lies within x $2..$3, y $4..$5.
node_within() {
  local pos x y
  pos=$(grep -o '"pos":\[[-0-9.]*,[-0-9.]*\]' "$1" | grep -o '[-0-9.]*,[-0-9.]*')
  x=${pos%,*}; y=${pos#*,}
  awk -v x="$x" -v y="$y" -v x0="$2" -v x1="$3" -v y0="$4" -v y1="$5" \
    'BEGIN { exit !(x >= x0 && x <= x1 && y >= y0 && y <= y1) }' || fail "the node is not at the click point: $pos"
}
