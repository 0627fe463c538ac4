#!/usr/bin/env bash
# The file-traffic benchmark: the system calls and the peak memory of a
# log-on to the main street, and the time a save waits when many callers
# quit at once, each against a reference measured in the same run.
#
# Usage: bench/files.sh [callers]
#   callers     returning callers who quit at once (default 50; 1 to 99)
#   BUILD_DIR   the build directory, relative to the repository or absolute
#               (default build); it is configured RelWithDebInfo if new
#   JOBS        parallel compile jobs (default: the cores, at most 4)
#   REFERENCE   a git revision (a commit, a branch): its door is built too
#               (in BUILD_DIR/reference) and measured in the same run, the
#               two doors' save rounds taking turns, so that a before and
#               an after see the same machine
#
# It makes a game directory in /tmp with `callers` players (each created
# through the new-player screens), then runs bench/nodebench.cpp's log-on
# and saves, and 200 doors whose keys are all typed at once (every one
# must reach the main street and be saved).  strace must be installed for the count of system calls.
# Nothing fails on a slow figure.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

callers=${1:-50}
case $callers in
  ''|*[!0-9]*) echo "usage: bench/files.sh [callers]   (callers is a number)" >&2; exit 2 ;;
esac
if [ "$callers" -lt 1 ] || [ "$callers" -gt 99 ]; then
  echo "bench/files.sh: callers must be 1 to 99" >&2; exit 2
fi

. "$repo/bench/setup.sh"

scripts/deps.sh bench
command -v strace >/dev/null || { echo "bench/files.sh: strace is needed (apt-get install strace)" >&2; exit 1; }
bench_configure
cmake --build "$build" --target thetesk -j"$jobs" >/dev/null
mkdir -p "$build/bench"
g++ -std=c++20 -O2 -Wall -Wextra "$repo/bench/nodebench.cpp" -o "$build/bench/nodebench"

dir=$(mktemp -d /tmp/tesk-files-XXXXXX)
trap 'rm -rf "$dir" "$dir.ahead"' EXIT
printf 'BBSTYPE DOORSYS\r\n' >"$dir/THETESK.CTL"
for f in "$repo"/assets/*.tsk "$repo"/assets/*.TSK; do
  [ -f "$f" ] && cp "$f" "$dir/"
done

doors=("$build/thetesk")
if [ -n "${REFERENCE:-}" ]; then
  ref="$build/reference"
  rm -rf "$ref/src"
  mkdir -p "$ref/src"
  git -C "$repo" archive "$REFERENCE" | tar -x -C "$ref/src"
  cmake -S "$ref/src" -B "$ref/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_TESTS=OFF >/dev/null
  cmake --build "$ref/build" --target thetesk -j"$jobs" >/dev/null
  doors=("$ref/build/thetesk" "$build/thetesk")
fi

type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "machine: $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?'), $(uname -sr)"
echo "door:    $build/thetesk (${type:-no build type})"
[ -n "${REFERENCE:-}" ] && echo "reference: $REFERENCE ($(git -C "$repo" rev-parse --short "$REFERENCE")) at ${doors[0]}"
echo "game directory: $(df -T "$dir" | awk 'NR==2 {print $2}') file system"
"$build/bench/nodebench" setup "$build/thetesk" "$dir" "$callers"
for door in "${doors[@]}"; do
  echo
  echo "== $door"
  "$build/bench/nodebench" logon "$door" "$dir" "$dir/logon.trace"
done
for round in 1 2; do
  for door in "${doors[@]}"; do
    echo
    echo "== saves, round $round: $door"
    "$build/bench/nodebench" saves "$door" "$dir" "$callers"
  done
done
# Keys typed without waiting for any screen: 200 doors in rounds of the
# callers at once, each to the main street and saved.  Each door on a copy
# of the game directory of its own.
for door in "${doors[@]}"; do
  echo
  echo "== keys typed ahead, 200 doors: $door"
  rm -rf "$dir.ahead" && cp -a "$dir" "$dir.ahead"
  "$build/bench/nodebench" typeahead "$door" "$dir.ahead" "$callers" 200 || true
  rm -rf "$dir.ahead"
done
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?')"
