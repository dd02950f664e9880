#!/usr/bin/env bash
# Two editors at once, each on its own file with unsaved work: each keeps a
# recovery copy of its own, so killing one (kill -9) loses nothing, and the
# other's later copies do not overwrite the dead one's.
set -u
pelmora=$(realpath "$1")
data=$(realpath "$2")
. "$(dirname "$0")/lib.sh"

# Every node of the window $1 selected, then duplicated.
duplicate_all_in() {
  xdotool windowraise "$1" windowfocus --sync "$1" 2>/dev/null || true
  xdotool mousemove 699 650 mousemove_relative 1 0 sleep 0.3
  duplicate_all
}
# What --check says of the copy whose path file names $1.
copy_of() {
  local path
  for path in "$state"/recovery-*-path.txt; do
    if [ "$(cat "$path")" = "$1" ]; then
      "$pelmora" --check "${path%-path.txt}.bt" | sed 's/.*: ok/ok/'
      return
    fi
  done
  echo "no copy of $1"
}

start_xvfb
cd "$work"
cp "$data/roundtrip_input.bt" b.bt
cp "$data/roundtrip_other.bt" c.bt

"$pelmora" b.bt &
first=$!
first_win=$(wait_window Pelmora) || fail "the first editor showed no window"
sleep 1
duplicate_all_in "$first_win"

"$pelmora" c.bt &
app_pid=$!
for _ in $(seq 100); do
  second_win=$(xdotool search --onlyvisible --name '^(.+ - )?Pelmora$' | grep -vx "$first_win" | head -n 1)
  [ -n "$second_win" ] && break
  sleep 0.1
done
[ -n "$second_win" ] || fail "the second editor showed no window"
sleep 1
duplicate_all_in "$second_win"

# The copies are written within the 30 s of their interval.
for _ in $(seq 450); do
  [ "$(copies | wc -l)" -eq 2 ] && break
  sleep 0.1
done
[ "$(copies | wc -l)" -eq 2 ] || fail "not two copies after 45 s: $(ls -A "$state" 2>&1)"

kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=$first
duplicate_all_in "$first_win"
terminate_cleanly

[ "$(copies | wc -l)" -eq 2 ] || fail "not two copies after both ended: $(ls -A "$state")"
[ "$(copy_of "$work/c.bt")" = "ok (4 nodes, 2 links)" ] || fail "the killed editor's work: $(copy_of "$work/c.bt")"
[ "$(copy_of "$work/b.bt")" = "ok (12 nodes, 8 links)" ] || fail "the other editor's work: $(copy_of "$work/b.bt")"
echo "PASSED"
