#!/usr/bin/env bash
# --render of pelmora.exe draws the picture the Linux build draws: the
# README's docs/render.png, made by `pelmora --render docs/sample.bt -o
# docs/render.png` on Linux, to within edge shading.
. "$(dirname "$0")/lib.sh"
docs="$(cd "$(dirname "$0")/../../../docs" && pwd)"

"$wine_run" "$pelmora" --render "$docs/sample.bt" -o sample.png >render.log 2>&1 || fail "--render failed: $(cat render.log)"
[ "$(identify -format '%wx%h' sample.png)" = 1920x1080 ] || fail "the picture is $(identify -format '%wx%h' sample.png)"
# Pixels that differ by more than a tenth of the range: none but a few
# where the two rasterisers round an edge differently.
differ=$(compare -metric AE -fuzz 10% sample.png "$docs/render.png" null: 2>&1)
[ "$differ" -le 200 ] 2>/dev/null ||
  fail "$differ pixels differ from docs/render.png (if the Linux picture changed, make docs/render.png again)"
echo "PASSED ($differ pixels differ)"
