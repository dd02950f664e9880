# Finding and looking at the program's windows on an X server, for the smoke
# tests of both builds (tests/smoke, tests/wine/smoke). Needs xdotool,
# ImageMagick, a `fail` function and a `work` folder.

# Waits until a window with exactly this name is shown; prints its id.
wait_window() {
  local name=$1 id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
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
