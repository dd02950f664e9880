#!/usr/bin/env bash
# Pelmora in a git repository set up by --git-setup: textconv for readable
# diffs, --diff for git difftool, --merge as the merge driver, --mergetool
# for git mergetool. Two branches that change different nodes of one tree
# merge cleanly; two that change one value differently stop with a conflict,
# recorded in the file, which git mergetool settles in the editor.
#   git.sh PELMORA DATA_DIR [RUNNER...]
# RUNNER runs the Windows build's pelmora.exe (the Wine runner). Git here
# cannot start a Windows program by its own path, so that build's set-up is
# checked, then replaced by the README's manual lines with the runner, and
# the editor's part (under a private X server) runs with the Linux build.
set -u
pelmora=$(realpath "$1")
data=$(realpath "$2")
runner=("${@:3}")
# How git and this script start the program.
tool="${runner[*]:+${runner[*]} }$pelmora"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
export GIT_CONFIG_NOSYSTEM=1 HOME="$work" GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org \
  GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
# A node's text in the saved file, replaced: the edit a save of that change makes.
edit() { sed -i "s/$1/$2/" tree.bt; }

git init -q -b main repo && cd repo
# The program's own path, as it sees itself (Wine: the Z: drive).
program=$pelmora
[ ${#runner[@]} -gt 0 ] && program="Z:$pelmora"
said=$($tool --git-setup | tr -d '\r') || fail "--git-setup failed: $said"
[ "$(cat .gitattributes)" = '*.bt diff=pelmora merge=pelmora' ] || fail ".gitattributes holds $(cat .gitattributes)"
[ "$(git config diff.pelmora.textconv)" = "'$program' --text" ] ||
  fail "textconv is $(git config diff.pelmora.textconv)"
[ "$(git config merge.pelmora.driver)" = "'$program' --merge %O %A %B -o %A" ] ||
  fail "the merge driver is $(git config merge.pelmora.driver)"
[ "$(git config mergetool.pelmora.cmd)" = "'$program' --mergetool \"\$BASE\" \"\$LOCAL\" \"\$REMOTE\" \"\$MERGED\"" ] ||
  fail "the merge tool is $(git config mergetool.pelmora.cmd)"
[ "$(git config mergetool.pelmora.trustExitCode)" = true ] || fail "git does not trust the merge tool's exit code"
cp .git/config config.before && cp .gitattributes attributes.before
again=$($tool --git-setup | tr -d '\r')
cmp -s .git/config config.before && cmp -s .gitattributes attributes.before || fail "a second --git-setup changed the set-up"
[[ "$again" == "already set up: "* ]] || fail "a second --git-setup said: $again"
rm config.before attributes.before
if [ ${#runner[@]} -gt 0 ]; then
  git config diff.pelmora.textconv "$tool --text"
  git config merge.pelmora.driver "$tool --merge %O %A %B -o %A"
fi
cp "$data/example.bt" tree.bt
git add . && git commit -qm base

# Different nodes on each branch: the anim node moves, the value node's value changes.
git checkout -qb moves && edit '"pos":\[16.0,256.0\]' '"pos":[40.0,256.0]' && git commit -qam move
git checkout -q main && git checkout -qb values && edit '"val":0.5' '"val":2.0' && git commit -qam value
expected=$(sed 's/"pos":\[16.0,256.0\]/"pos":[40.0,256.0]/; s/"val":0.5/"val":2.0/' "$data/example.bt")

# Readable diffs: the one line of the moved node, through textconv.
shown=$(git diff main moves -- tree.bt)
[[ "$shown" == *"-anim at (16, 256) file=\"\" syncId=0;"*"+anim at (40, 256) file=\"\" syncId=0;"* ]] ||
  fail "git diff does not show the node's line: $shown"
changes=$(git difftool -y -x "$tool --diff" main moves -- tree.bt | tr -d '\r')
[ "$changes" = "moved 1 anim (16, 256) -> (40, 256), by 24.0" ] || fail "git difftool with --diff: '$changes'"

git checkout -q moves
git merge -q --no-edit values >merge.log 2>&1 || fail "the disjoint merge stopped: $(cat merge.log)"
[ "$(cat tree.bt)" = "$expected" ] || fail "the merged tree is $(cat tree.bt)"
checked=$($tool --check tree.bt) || fail "the merged tree does not open: $checked"
[ -z "$(git status --porcelain --untracked-files=no)" ] || fail "the merge left changes: $(git status --short)"

# The same value set two ways, and the anim node moved on theirs: git stops;
# the file holds the move, ours' value and the record of the conflict.
git checkout -q main && git checkout -qb two && edit '"val":0.5' '"val":3.0' && git commit -qam three
ours=$(cat tree.bt)
git checkout -q main && git checkout -qb four && edit '"val":0.5' '"val":4.0' &&
  edit '"pos":\[16.0,256.0\]' '"pos":[40.0,256.0]' && git commit -qam four
git checkout -q two
if git merge --no-edit four >merge.log 2>&1; then
  fail "a conflicting merge went through: $(cat tree.bt)"
fi
grep -q "conflict: fixed_val at (-200, 400): val is 3 in ours, 4 in theirs" merge.log ||
  fail "the conflict is not named: $(cat merge.log)"
grep -q "CONFLICT" merge.log || fail "git did not report a conflict: $(cat merge.log)"
[ "$(git status --porcelain tree.bt)" = "UU tree.bt" ] || fail "tree.bt is not unmerged: $(git status --short)"
resolved=$(echo "$ours" | sed 's/"pos":\[16.0,256.0\]/"pos":[40.0,256.0]/')
[[ "$(cat tree.bt)" == '{"conflicts":{'*"${resolved#\{}" ]] || fail "the conflicted file is $(cat tree.bt)"
checked=$($tool --check tree.bt) || fail "the conflicted file does not open: $checked"

# git mergetool opens the editor on it: "Use Ours" in the Conflicts list,
# Ctrl+S, and the program ends; git takes the file as resolved.
if [ ${#runner[@]} -eq 0 ]; then
  . "$(dirname "$0")/../support/x_windows.sh"
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  exec 3>&-
  export DISPLAY=":$(head -n 1 "$work/display")"
  git mergetool --tool=pelmora --no-prompt tree.bt >mergetool.log 2>&1 &
  mergetool_pid=$!
  if win=$(wait_window '.*Pelmora.*'); then
    sleep 1
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    # The first row's "Use Ours": the list stands below the menu bar at the left.
    xdotool mousemove --window "$win" 34 66 mousemove_relative 1 0 sleep 0.3 click 1 sleep 0.5
    xdotool keydown ctrl sleep 0.15 key s sleep 0.15 keyup ctrl
    for _ in $(seq 100); do [ "$(cat tree.bt)" = "$resolved" ] && break; sleep 0.1; done
    [ "$(cat tree.bt)" = "$resolved" ] || fail "the editor saved $(cat tree.bt)"
    kill -TERM "$(xdotool getwindowpid "$win")"
  else
    fail "git mergetool opened no editor: $(cat mergetool.log)"
  fi
  wait "$mergetool_pid" || fail "git mergetool failed: $(cat mergetool.log)"
  [ "$(git status --porcelain tree.bt)" = "M  tree.bt" ] || fail "tree.bt is not resolved: $(git status --short)"
  git commit -qm "merged four" || fail "the resolved merge cannot be committed"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "git: all passed"
