#!/usr/bin/env bash
# The start-up benchmark: the door from start to the title screen and out on
# Q (a DOOR.SYS game directory, stdin and stdout on pipes), against /bin/true
# in the same run, and the cost per key of 20,000 ignored keys at the title.
# Usage: bench/run.sh [runs]      (BUILD_DIR=build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
scripts/deps.sh build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target thetesk -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
mkdir -p "$build/bench"
g++ -std=c++20 -O2 -Wall -Wextra bench/doorbench.cpp -o "$build/bench/doorbench"

dir=$(mktemp -d /tmp/tesk-bench-XXXXXX)
trap 'rm -rf "$dir"' EXIT
printf 'BBSTYPE DOORSYS\r\n' >"$dir/THETESK.CTL"
cp tests/fixtures/dropfiles/doorsys/DOOR.SYS "$dir/"
cp assets/*.tsk "$dir/" 2>/dev/null || true

echo "machine: $(nproc) cores, $(uname -sr); door: $build/thetesk ($(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt"))"
"$build/bench/doorbench" "$PWD/$build/thetesk" "$dir" "${1:-200}"
