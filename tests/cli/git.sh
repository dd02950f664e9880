#!/usr/bin/env bash
# Pelmora in a git repository set up as the README says: textconv for
# readable diffs, --diff for git difftool, --merge as the merge driver. Two
# branches that change different nodes of one tree merge cleanly; two that
# change one value differently stop with a conflict and leave OURS.
#   git.sh PELMORA DATA_DIR [RUNNER...]
# RUNNER runs the Windows build's pelmora.exe (the Wine runner).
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
echo '*.bt diff=pelmora merge=pelmora' > .gitattributes
git config diff.pelmora.textconv "$tool --text"
git config merge.pelmora.name "Pelmora blend trees"
git config merge.pelmora.driver "$tool --merge %O %A %B -o %A"
cp "$data/example.bt" tree.bt
git add . && git commit -qm base

# Different nodes on each branch: the anim node moves, the value node's value changes.
git checkout -qb moves && edit '"pos":\[16.0,256.0\]' '"pos":[40.0,256.0]' && git commit -qam move
git checkout -q main && git checkout -qb values && edit '"val":0.5' '"val":2.0' && git commit -qam value
expected=$(sed 's/"pos":\[16.0,256.0\]/"pos":[40.0,256.0]/; s/"val":0.5/"val":2.0/' "$data/example.bt")

# Readable diffs: the one line of the moved node, through textconv.
shown=$(git diff main moves -- tree.bt)
[[ "$shown" == *"-1 anim at (16, 256) file=\"\" syncId=0"*"+1 anim at (40, 256) file=\"\" syncId=0"* ]] ||
  fail "git diff does not show the node's line: $shown"
changes=$(git difftool -y -x "$tool --diff" main moves -- tree.bt | tr -d '\r')
[ "$changes" = "moved 1 anim (16, 256) -> (40, 256), by 24.0" ] || fail "git difftool with --diff: '$changes'"

git checkout -q moves
git merge -q --no-edit values >merge.log 2>&1 || fail "the disjoint merge stopped: $(cat merge.log)"
[ "$(cat tree.bt)" = "$expected" ] || fail "the merged tree is $(cat tree.bt)"
checked=$($tool --check tree.bt) || fail "the merged tree does not open: $checked"
[ -z "$(git status --porcelain --untracked-files=no)" ] || fail "the merge left changes: $(git status --short)"

# The same value set two ways: git stops, the file stays as ours had it.
git checkout -q main && git checkout -qb two && edit '"val":0.5' '"val":3.0' && git commit -qam three
ours=$(cat tree.bt)
git checkout -q main && git checkout -qb four && edit '"val":0.5' '"val":4.0' && git commit -qam four
git checkout -q two
if git merge --no-edit four >merge.log 2>&1; then
  fail "a conflicting merge went through: $(cat tree.bt)"
fi
grep -q "conflict: fixed_val at (-200, 400): val is 3 in ours, 4 in theirs" merge.log ||
  fail "the conflict is not named: $(cat merge.log)"
grep -q "CONFLICT" merge.log || fail "git did not report a conflict: $(cat merge.log)"
[ "$(cat tree.bt)" = "$ours" ] || fail "the conflicted file is not ours: $(cat tree.bt)"
[ "$(git status --porcelain tree.bt)" = "UU tree.bt" ] || fail "tree.bt is not unmerged: $(git status --short)"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "git: all passed"
