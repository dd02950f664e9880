#!/usr/bin/env bash
# Builds the blend-tree reader's fuzzer and runs it for SECONDS (default 60).
# Usage: fuzz/run.sh [SECONDS] [BUILD_DIR]
# Exit status 0 when nothing was found; crashes land in BUILD_DIR/crashes.
# A unit gets 60 s: far above any real input, so a loaded machine does not
# pass for a hang.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" blend_reader_fuzz

# The corpus grows between runs in the build folder; the seeds are the test files.
mkdir -p "$build/corpus" "$build/crashes"
exec "$build/blend_reader_fuzz" \
  -max_total_time="$seconds" -timeout=60 -max_len=16384 -print_final_stats=1 \
  -dict="$root/fuzz/blend.dict" -artifact_prefix="$build/crashes/" \
  "$build/corpus" "$root/fuzz/seeds" "$root/tests/data"
