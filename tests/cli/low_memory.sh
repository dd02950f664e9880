#!/usr/bin/env bash
# The tools with too little memory for the tree (ulimit -v): each tells of it
# as it tells of a file it cannot open or save ("out of memory" as the
# reason) and exits as for a refused file; none aborts, and --format leaves
# the file either as it was or formatted. The limits step through the range
# where reading, building and writing each run out in turn.
#   low_memory.sh PELMORA
set -u
pelmora=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# 200,000 nodes in a loose form (a blank before every "type"), about 16 MB.
awk 'BEGIN {
  printf "{\"nodes\":["
  for (i = 1; i <= 200000; i++)
    printf "%s{\"id\":%d,\"pos\":[%d.0,%d.0], \"type\":\"fixed_val\",\"values\":{\"val\":0.5}}", (i > 1 ? "," : ""), i, (i % 1000) * 300, int(i / 1000) * 200
  printf "],\"version\":1}"
}' > loose.bt
"$pelmora" --format --check loose.bt >/dev/null && fail "the tree is in saved form already"
cp loose.bt other.bt && printf ' ' >> other.bt

seen_read=0 seen_save=0
for limit in $(seq 140000 20000 320000); do
  cp loose.bt tree.bt
  for tool in "--format tree.bt" "--check tree.bt" "--lint tree.bt" "--text tree.bt" "--diff tree.bt other.bt"; do
    # shellcheck disable=SC2086
    (ulimit -v "$limit"; exec "$pelmora" $tool) >out 2>err
    code=$?
    case "$tool" in --diff*) allowed="0 1 2" ;; *) allowed="0 1" ;; esac
    [[ " $allowed " == *" $code "* ]] || fail "pelmora $tool at $limit kB: exit code $code: $(head -c 300 err)"
    if grep -q "out of memory" out err; then
      grep -q "Failed to open file." out && seen_read=1
      grep -q "Failed to save file." out && seen_save=1
      [ "$code" -ne 0 ] || fail "pelmora $tool at $limit kB: out of memory, yet exit code 0"
      grep -Eq "^(tree\.bt: Failed to (open|save) file\.|tree\.bt: out of memory|pelmora: out of memory)$" out err ||
        fail "pelmora $tool at $limit kB told of it as: $(cat out err | head -c 300)"
    fi
  done
  cmp -s tree.bt loose.bt || "$pelmora" --format --check tree.bt >/dev/null ||
    fail "--format at $limit kB left the tree neither as it was nor formatted"
done
[ "$seen_read" -eq 1 ] || fail "no limit was low enough for reading to run out"
[ "$seen_save" -eq 1 ] || fail "no limit ran out while --format wrote"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "PASSED"
