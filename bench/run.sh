#!/usr/bin/env bash
# The start-up benchmark: the door from start to the title screen and out on
# Q (a DOOR.SYS game directory, stdin and stdout on pipes), against /bin/true
# in the same run, and the cost per key of 20,000 ignored keys at the title;
# then the front door (thetesk /T): its start to listening, and a telnet
# call from the connection to the title and out on Q, beside a drop-file
# start in the same rounds; then a burst of callers at once (BURST, 200)
# from connect to the name prompt, beside socat starting a trivial door per
# connection in the same run, with callers who answer the telnet
# negotiation and callers who never do; and its three doors side by side
# (gatebench): telnet, SSH and the web page's WebSocket from the connection
# to the title, in turns, and the memory a caller costs on each.
#
# Usage: bench/run.sh [runs]
#   runs        pairs of start-up runs (default 200; at least 5)
#   BUILD_DIR   the build directory, relative to the repository or absolute
#               (default build); it is configured RelWithDebInfo if new
#   JOBS        parallel compile jobs (default: the cores, at most 4)
#
# It prints the machine (cores, load, kernel), the door it measured and the
# figures; nothing fails on a slow figure.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

runs=${1:-200}
case $runs in
  ''|*[!0-9]*) echo "usage: bench/run.sh [runs]   (runs is a number)" >&2; exit 2 ;;
esac

. "$repo/bench/setup.sh"

scripts/deps.sh build
bench_configure
cmake --build "$build" --target thetesk -j"$jobs" >/dev/null
mkdir -p "$build/bench"
g++ -std=c++20 -O2 -Wall -Wextra "$repo/bench/doorbench.cpp" -o "$build/bench/doorbench"
g++ -std=c++20 -O2 -Wall -Wextra "$repo/bench/burstbench.cpp" -o "$build/bench/burstbench"
g++ -std=c++20 -O2 -Wall -Wextra "$repo/bench/gatebench.cpp" -o "$build/bench/gatebench" \
  $(pkg-config --cflags --libs libssh libwebsockets)

dir=$(mktemp -d /tmp/tesk-bench-XXXXXX)
trap 'rm -rf "$dir"' EXIT
printf 'BBSTYPE DOORSYS\r\n' >"$dir/THETESK.CTL"
# The front door's own (thetesk /T /MF): any free port on 127.0.0.1.
printf 'BBSTYPE DOOR32\r\nLISTENPORT 0\r\nLISTENNODES 2\r\n' >"$dir/THETESKF.CTL"
# The burst's (thetesk /T /MB): a node for every caller, and no per-address
# limits, since every caller comes from 127.0.0.1.
printf 'BBSTYPE DOOR32\r\nLISTENPORT 0\r\nLISTENNODES 250\r\nLISTENPERADDRESS 0\r\nLISTENPERMINUTE 0\r\n' >"$dir/THETESKB.CTL"
# The peer's trivial door: the same prompt, then it waits for a line.
printf '#!/bin/sh\nprintf "Gullwrack\\r\\n\\r\\nYour first and last name: "\nread name\n' >"$dir/hello.sh"
chmod +x "$dir/hello.sh"
# Its three doors (thetesk /T /MG): telnet, SSH and the web page, with no
# per-address limits, since every caller comes from 127.0.0.1.
printf 'BBSTYPE DOOR32\r\nLISTENPORT 0\r\nSSHPORT 0\r\nWEBPORT 0\r\nLISTENNODES 12\r\nLISTENPERADDRESS 0\r\nLISTENPERMINUTE 0\r\n' >"$dir/THETESKG.CTL"
cp "$repo/tests/fixtures/dropfiles/doorsys/DOOR.SYS" "$dir/"
for f in "$repo"/assets/*.tsk "$repo"/assets/*.TSK; do
  [ -f "$f" ] && cp "$f" "$dir/"
done

type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
echo "machine: $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?'), $(uname -sr)"
echo "door:    $build/thetesk (${type:-no build type})"
"$build/bench/doorbench" "$build/thetesk" "$dir" "$runs"
if command -v socat >/dev/null 2>&1; then
  "$build/bench/burstbench" "$build/thetesk" "$dir" "${BURST:-200}" 3
else
  echo "burst: socat is not installed (scripts/deps.sh test installs it): skipped"
fi
"$build/bench/gatebench" "$build/thetesk" "$dir" $(( runs < 30 ? runs : 30 )) 8
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?')"
