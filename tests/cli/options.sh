#!/usr/bin/env bash
# The real program's command line, as a shell or a build pipeline runs it:
# each way of starting, its exit code and what it prints. One table for both
# builds: the Windows one (pelmora.exe, run through RUNNER, the Wine runner)
# must print the same lines and give the same exit codes. No display is
# needed; on Linux the editor itself is only started without one, to see that
# it was the editor that started.
#   options.sh PELMORA DATA_DIR VERSION [RUNNER]
set -u
pelmora=$(realpath "$1")
data=$(realpath "$2")
version=$3
runner=("${@:4}")
windows=0
[[ "$pelmora" == *.exe ]] && windows=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

# run CODE STDOUT_PATTERN STDERR_PATTERN ARGS...: the exit code must be CODE,
# and each stream must match its shell pattern (an empty pattern: nothing).
run() {
  local code=$1 out_pattern=$2 err_pattern=$3 got
  shift 3
  "${runner[@]}" "$pelmora" "$@" >"$work/out" 2>"$work/err"
  got=$?
  local out err
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  [ "$got" -eq "$code" ] || fail "pelmora $*: exit code $got, not $code (stderr: $err)"
  # shellcheck disable=SC2053
  [[ "$out" == $out_pattern ]] || fail "pelmora $*: stdout is '$out', not like '$out_pattern'"
  # shellcheck disable=SC2053
  [[ "$err" == $err_pattern ]] || fail "pelmora $*: stderr is '$err', not like '$err_pattern'"
}

cp "$data/example.bt" good.bt
cp "$data/malformed.bt" bad.bt
cp "$data/example.bt" -- --check # a blend tree whose name is an option
cp "$data/example.bt" 'wälk 歩く.bt' # outside every ANSI code page
printf '{"nodes":null,"version":1}' > canonical.bt
printf '{ "version": 1, "nodes": null }' > loose.bt
printf '{"theme":"dark"}' > settings.json
printf '[1,2,3]' > list.json

# Help and version.
run 0 "Usage: pelmora \\[FILE\\]*--render FILE -o OUT.png*" "" --help
run 0 "pelmora $version" "" --version

# Wrong arguments: exit 2 and one line that names the fault and points to --help.
run 2 "" "pelmora: unknown option '--bogus'; see 'pelmora --help'" --bogus good.bt
run 2 "" "pelmora: --check needs at least one file; see 'pelmora --help'" --check
run 2 "" "pelmora: --render needs the picture's name: -o OUT.png; see 'pelmora --help'" --render good.bt

# --check: one line per file, exit 1 as soon as one is not good.
run 0 "good.bt: ok (3 nodes, 2 links)" "" --check good.bt
run 1 "good.bt: ok (3 nodes, 2 links)
missing.bt: Failed to open file.
missing.bt: *
bad.bt: Failed to parse blend graph file. Error: *" "" --check good.bt missing.bt bad.bt
run 0 "--check: ok (3 nodes, 2 links)" "" --check -- --check
run 0 "wälk 歩く.bt: ok (3 nodes, 2 links)" "" --check 'wälk 歩く.bt'

# --format: canonical and refused files stay as they are; --format --check writes nothing.
run 0 "" "" --format canonical.bt
run 1 "loose.bt: not formatted" "" --format --check loose.bt canonical.bt
[ "$(cat loose.bt)" = '{ "version": 1, "nodes": null }' ] || fail "--format --check wrote loose.bt"
run 1 "loose.bt: formatted
bad.bt: Failed to parse blend graph file. Error: *" "" --format loose.bt bad.bt
[ "$(cat loose.bt)" = '{"nodes":null,"version":1}' ] || fail "--format did not rewrite loose.bt: $(cat loose.bt)"
cmp -s bad.bt "$data/malformed.bt" || fail "--format changed a file it refused"
run 1 'settings.json: not a blend tree: the document has no "nodes"' "" --format settings.json
[ "$(cat settings.json)" = '{"theme":"dark"}' ] || fail "--format rewrote a file that is no blend tree"

# --arrange: each tree laid out toward its actor, which stays, and rewritten as --format does.
cp "$data/example.bt" arranged.bt
run 0 "arranged.bt: arranged" "" --arrange arranged.bt
run 0 "anim at (*, 256) file=\"\" syncId=0; speedMod <- fixed_val at (-*, *)
actor at (1056, 256); input <- anim at (*, 256)
fixed_val at (-*, *) val=0.5" "" --text arranged.bt
run 0 "" "" --arrange arranged.bt
run 1 "bad.bt: Failed to parse blend graph file. Error: *" "" --arrange bad.bt
cmp -s bad.bt "$data/malformed.bt" || fail "--arrange changed a file it refused"
run 2 "" "pelmora: --arrange goes with no other tool; see 'pelmora --help'" --arrange --format good.bt
run 2 "" "pelmora: --arrange needs at least one file; see 'pelmora --help'" --arrange

# --lint: a sound tree gives no line; one line per problem, exit 1 on an error.
# Warnings alone leave the exit code at 0.
run 0 'good.bt: anim at (16, 256): warning: its "File" is empty: it names no file' "" --lint good.bt
printf '{"nodes":[{"id":1,"pos":[0,0],"type":"actor"}]}' > lonely.bt
run 1 'lonely.bt: actor at (0, 0): error: its input "Input Pose" is not connected' "" --lint lonely.bt
run 2 "" "pelmora: --lint needs at least one file; see 'pelmora --help'" --lint
# A node placed beyond the canvas opens at its edge: a warning, not an error.
printf '{"nodes":[{"id":1,"pos":[5e9,0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[0,0],"type":"actor"}]}' > far.bt
run 0 'far.bt: base_pose at (1.07374e+09, 0): warning: its place in the file, (5e+09, 0), lies beyond the canvas, which reaches 1073741824 each way: it opens at the edge' "" --lint far.bt

# --render draws without a display; a refused file gives no picture.
run 0 "" "" --render good.bt -o good.png --size 320x200
[ "$(head -c 8 good.png | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "good.png is not a PNG"
[ "$(od -An -tx1 -j16 -N8 good.png | tr -d ' \n')" = "00000140000000c8" ] || fail "good.png is not 320x200"
run 1 "" "missing.bt: Failed to open file.
missing.bt: *" --render missing.bt -o missing.png
[ ! -e missing.png ] || fail "a picture was written for a missing file"

# The version-control tools answer as diff does: 0 the same, 1 different, 2 trouble.
run 0 "" "" --diff good.bt 'wälk 歩く.bt'
run 0 "anim at (16, 256) file=\"\" syncId=0; speedMod <- fixed_val at (-200, 400)
actor at (1056, 256); input <- anim at (16, 256)
fixed_val at (-200, 400) val=0.5" "" --text 'wälk 歩く.bt'
run 2 "" "missing.bt: Failed to open file.
missing.bt: *" --diff good.bt missing.bt
run 1 "" "missing.bt: Failed to open file.
missing.bt: *" --text missing.bt
run 1 "" 'settings.json: not a blend tree: the document has no "nodes"' --text settings.json
run 1 "" 'list.json: not a blend tree: the document has no "nodes"' --text list.json
run 1 'list.json: not a blend tree: the document has no "nodes"' "" --check list.json
run 2 "" "pelmora: -o is given twice; see 'pelmora --help'" --merge good.bt good.bt good.bt -o a.bt -o b.bt
run 2 "" "pelmora: --mergetool takes four files: BASE LOCAL REMOTE MERGED; see 'pelmora --help'" --mergetool good.bt good.bt good.bt
run 1 "" "pelmora: * is not in a git repository" --git-setup
# A merge that cannot write its result says why, on a second line.
run 2 "" "missing/out.bt: Failed to save file.
missing/out.bt: *" --merge good.bt good.bt good.bt -o missing/out.bt
run 2 "" "bad.bt: Failed to parse blend graph file. Error: *" --merge good.bt bad.bt good.bt
cmp -s bad.bt "$data/malformed.bt" || fail "--merge changed a file it refused"

# Lines that never reach their stream (a full disk, a textconv's output for
# git): the reason, and exit 1 (--diff, --merge: 2), never a silent 0.
run_to_full() {
  local code=$1 got err
  shift
  "${runner[@]}" "$pelmora" "$@" >/dev/full 2>"$work/err"
  got=$?
  err=$(tr -d '\r' <"$work/err")
  [ "$got" -eq "$code" ] || fail "pelmora $* >/dev/full: exit code $got, not $code (stderr: $err)"
  [ "$err" = "pelmora: cannot write the output: No space left on device" ] ||
    fail "pelmora $* >/dev/full: stderr is '$err'"
}
run_to_full 1 --text good.bt
run_to_full 1 --check good.bt
run_to_full 1 --lint lonely.bt
run_to_full 1 --version
run_to_full 2 --diff good.bt lonely.bt

if [ "$windows" -eq 0 ]; then
  # A name with a line break is shown quoted, so each line is still one
  # file's (a backslash in the pattern stands for itself doubled).
  cp good.bt "$(printf 'two\nlines.bt')"
  run 1 '"two\\nlines.bt": ok (3 nodes, 2 links)
"gone\\tfile.bt": Failed to open file.
"gone\\tfile.bt": *' "" --check "$(printf 'two\nlines.bt')" "$(printf 'gone\tfile.bt')"
  # Without options the editor starts: here, with no display, it says so.
  run 1 "" "pelmora: cannot open the display*"
  run 1 "" "pelmora: cannot open the display*" -- --check
else
  # From cmd, "pelmora" is the console twin pelmora.com beside pelmora.exe:
  # cmd waits for it, sees its exit code and takes its redirected lines.
  twin="Z:${pelmora%.exe}"
  twin=${twin//\//\\}
  [ -f "${pelmora%.exe}.com" ] || fail "no pelmora.com beside $pelmora"
  cmd_run() {
    "${runner[@]}" cmd /c "$1" >"$work/out" 2>&1
    [ "$(tr -d '\r' <"$work/out")" = "$2" ] || fail "cmd /c $1: printed '$(cat "$work/out")', not '$2'"
  }
  cmd_run "$twin --check good.bt && echo ok" "good.bt: ok (3 nodes, 2 links)
ok"
  # The reason is the system's own words, as Wine words them.
  cmd_run "$twin --check missing.bt || echo refused %errorlevel%" "missing.bt: Failed to open file.
missing.bt: File not found
refused 1"
  # (No blank in the name: Wine hands cmd the quotes around one escaped.)
  cp good.bt 歩く.bt
  cmd_run "$twin --check 歩く.bt bad.bt > lines.txt || echo refused" "refused"
  [ "$(head -n 1 lines.txt)" = "歩く.bt: ok (3 nodes, 2 links)" ] || fail "cmd's redirection took: $(cat lines.txt)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "PASSED"
