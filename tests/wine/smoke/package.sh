#!/usr/bin/env bash
# The download: CPack makes pelmora-VERSION-windows-x64.zip holding the
# program and its console twin, the licence and the readme in one folder,
# and the program from the zip runs on its own (no DLL beside it).
. "$(dirname "$0")/lib.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
name="pelmora-$version-windows-x64"
cpack -G ZIP -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
zip="$work/package/$name.zip"
[ -f "$zip" ] || fail "no $name.zip: $(ls "$work/package")"
listing=$(cmake -E tar tf "$zip" | grep -v '/$' | sort | tr '\n' ' ')
[ "$listing" = "$name/LICENSE $name/README.txt $name/pelmora.com $name/pelmora.exe " ] || fail "the zip holds: $listing"

mkdir unpacked && (cd unpacked && cmake -E tar xf "$zip")
grep -q "Pelmora $version for Windows" "unpacked/$name/README.txt" || fail "the readme does not name the version"
pelmora="$work/unpacked/$name/pelmora.exe"
start_pelmora
win=$(wait_window Pelmora) || fail "the program from the zip showed no window: $(cat "$work/pelmora.log")"
close_expecting_exit_0 "$win" close
echo "PASSED"
