#!/usr/bin/env bash
# Builds the random-user soak with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it for SECONDS (default 120) on SEED
# (default: a new one, printed so a failure can be replayed).
# Usage: tests/soak/run.sh [SECONDS] [SEED] [BUILD_DIR]
# Exit status 0 when nothing was found; on a finding the output ends with the
# shortest failing steps, written as a test for tests/soak/findings_test.cpp.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-120}"
seed="${2:-}"
build="${3:-$root/build-soak}"

cmake -S "$root/tests/soak" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" pelmora-soak

exec "$build/pelmora-soak" --seconds "$seconds" ${seed:+--seed "$seed"}
