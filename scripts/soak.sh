#!/usr/bin/env bash
# The multi-node soak on demand: many doors at once on one game directory,
# random walks, new and returning callers, second-node attempts, random
# SIGKILL, and the invariants checked at the end (tests/soak/soak_test.cpp).
# ./test runs it small (10 doors for 20 s); this runs it as big and as long
# as asked.
#
# Usage: scripts/soak.sh [-d doors] [-t seconds] [-s seed] [-v visits]
#   -d doors     doors at once, 1 to 50 (default 50)
#   -t seconds   how long new visits start (default 300)
#   -s seed      the lanes' seed (default 1): the same seed starts every lane on
#                the same choices (the order the doors' steps meet in is the
#                machine's, so two runs may part ways later)
#   -v visits    visits per door at most (default 100000)
#   BUILD_DIR    the build directory (default build); configured if new
set -euo pipefail
cd "$(dirname "$0")/.."

doors=50 seconds=300 seed=1 visits=100000
usage() { sed -n '8,15p' "$0" >&2; exit 2; }
while getopts "d:t:s:v:h" opt; do
  case $opt in
    d) doors=$OPTARG ;;
    t) seconds=$OPTARG ;;
    s) seed=$OPTARG ;;
    v) visits=$OPTARG ;;
    *) usage ;;
  esac
done
for n in "$doors" "$seconds" "$seed" "$visits"; do
  case $n in ''|*[!0-9]*) usage ;; esac
done

build=${BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target thetesk soak -j"$jobs" >/dev/null

echo "== Soak: $doors doors, $seconds s, seed $seed"
TESK_SOAK_DOORS=$doors TESK_SOAK_SECONDS=$seconds TESK_SOAK_SEED=$seed TESK_SOAK_VISITS=$visits \
  "$build/soak" --gtest_brief=1
