#!/usr/bin/env bash
# The tour benchmark: a visit through every place (a fight, the weapon shop,
# both taverns, the cellar, the post office and a letter, the docks, the sea
# and the own island, the church, the village) and a walk of the map, each
# door's CPU per key, bytes per screen and peak memory, beside an older door
# and a small static hello door in the same run (bench/tourbench.cpp says
# what each figure measures).  Then the tour once more, step by step, and
# what the door's memory is made of at its end (/proc/PID/smaps).
#
# Usage: bench/tour.sh [rounds]
#   rounds      rounds of runs (default 11; each round runs every door once)
#   BUILD_DIR   the build directory, relative to the repository or absolute
#               (default build); it is configured RelWithDebInfo if new
#   JOBS        parallel compile jobs (default: the cores, at most 4)
#   REFERENCE   a git revision whose door walks the map beside this one
#               (built in BUILD_DIR/reference from git archive), e.g. d84db8b
#   SIZEONLY=1  also this door with every file built for size
#               (-DTESK_HOT_O2=OFF, in BUILD_DIR/size-only): what the per-key
#               code built for speed costs and gains
#
# Nothing fails on a slow figure.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

rounds=${1:-11}
case $rounds in
  ''|*[!0-9]*) echo "usage: bench/tour.sh [rounds]   (rounds is a number)" >&2; exit 2 ;;
esac

. "$repo/bench/setup.sh"

scripts/deps.sh build
bench_configure
bench_build_tour

doors=("this=$build/thetesk")
if [ "${SIZEONLY:-}" = 1 ]; then
  cmake -S "$repo" -B "$build/size-only" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_TESTS=OFF \
    -DTESK_HOT_O2=OFF >/dev/null
  cmake --build "$build/size-only" --target thetesk -j"$jobs" >/dev/null
  doors+=("size-only=$build/size-only/thetesk")
fi
if [ -n "${REFERENCE:-}" ]; then
  ref="$build/reference"
  rm -rf "$ref/src"
  mkdir -p "$ref/src"
  git -C "$repo" archive "$REFERENCE" | tar -x -C "$ref/src"
  cmake -S "$ref/src" -B "$ref/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESK_TESTS=OFF >/dev/null
  cmake --build "$ref/build" --target thetesk -j"$jobs" >/dev/null
  # A label ending in "-": the older door walks the map only.
  doors+=("$(git -C "$repo" rev-parse --short "$REFERENCE")-=$ref/build/thetesk")
fi

dir=$(mktemp -d /tmp/tesk-tour-XXXXXX)
trap 'rm -rf "$dir" "$dir.run"' EXIT
printf 'BBSTYPE DOORSYS\r\n' >"$dir/THETESK.CTL"
for f in "$repo"/assets/*.tsk "$repo"/assets/*.TSK; do
  [ -f "$f" ] && cp "$f" "$dir/"
done
"$build/bench/tourbench" setup "$dir"

type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "machine: $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?'), $(uname -sr)"
echo "door:    $build/thetesk (${type:-no build type}), text $(size "$build/thetesk" | awk 'NR==2 {print $1}') bytes"
"$build/bench/tourbench" run "$dir" "$rounds" "$build/bench/spawn" "$build/bench/hellodoor" "${doors[@]}"
echo
for d in "${doors[@]}"; do
  case $d in *-=*) continue ;; esac
  echo "== memory at the tour's end: ${d%%=*}"
  TOURBENCH_PAGEMAP=1 "$build/bench/tourbench" smaps "${d#*=}" "$dir"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?')"
