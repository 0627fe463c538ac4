#!/usr/bin/env bash
# The order of the door's code and tables in its static link: what a visit
# runs and reads, together at the front of each section.  The kernel maps a
# static program's pages in around each one a process touches, 64 KiB at a
# time, so a visit that runs one function in every 64 KiB of the program
# holds all of it; with the code a visit runs packed together, the rest of
# the program (the front door, the password hashes, the C library's
# locales, converters and loader, the error paths) stays on the disk until
# something runs it.
#
# Runs bench/tour.sh's visits (the log-on, the walk of the map and the tour
# through every place) under valgrind: callgrind names every function they
# run, lackey every table they read.  Writes game/thetesk.order, one symbol
# a line, which the link of thetesk follows (game/CMakeLists.txt, with lld).
# A symbol the file names and the program no longer has is passed over, and
# a function missing from it only lies further back, so a stale file costs
# memory, never correctness.  Run it after a change that adds or renames
# much of what a visit runs, and commit the file; then bench/tour.sh shows
# what it saves.
#
# Usage: bench/layout.sh
#   BUILD_DIR, JOBS as bench/tour.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
. "$repo/bench/setup.sh"

scripts/deps.sh bench
command -v valgrind >/dev/null || { echo "bench/layout.sh: valgrind is needed" >&2; exit 1; }
bench_configure
cmake --build "$build" --target thetesk teskroster -j"$jobs" >/dev/null
mkdir -p "$build/bench"
g++ -std=c++20 -O2 -Wall -Wextra -I"$repo" "$repo/bench/tourbench.cpp" \
  "$build/shared/libteskroster.a" "$build/doorkit/libdoorkit.a" "$build/shared/libteskshared.a" \
  -o "$build/bench/tourbench"
g++ -std=c++20 -Os -static -Wall -Wextra "$repo/bench/hellodoor.cpp" -o "$build/bench/hellodoor"
g++ -std=c++20 -Os -static -Wall -Wextra "$repo/bench/spawn.cpp" -o "$build/bench/spawn"

dir=$(mktemp -d /tmp/tesk-layout-XXXXXX)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/game" "$dir/out"
printf 'BBSTYPE DOORSYS\r\n' >"$dir/game/THETESK.CTL"
for f in "$repo"/assets/*.tsk "$repo"/assets/*.TSK; do
  [ -f "$f" ] && cp "$f" "$dir/game/"
done
"$build/bench/tourbench" setup "$dir/game"

# A copy of the door, so that the traced program and its symbols are the
# same file whatever the build does meanwhile.
door="$dir/thetesk"
cp "$build/thetesk" "$door"

# The functions: every run of the benchmark's rounds (log-on, map walk,
# tour) under callgrind, names as linked (not demangled).
cat >"$dir/callgrind.sh" <<EOF
#!/bin/sh
exec valgrind --tool=callgrind --demangle=no --callgrind-out-file=$dir/out/callgrind.%p "$door" "\$@" 2>/dev/null
EOF
# The tables: the tour once more under lackey, every address it loads or
# stores.
cat >"$dir/lackey.sh" <<EOF
#!/bin/bash
exec 3> >(awk '\$1 == "L" || \$1 == "S" || \$1 == "M" { sub(/,.*/, "", \$2); print \$2 }' | sort -u >$dir/out/lackey.\$\$)
exec valgrind --tool=lackey --trace-mem=yes --log-fd=3 "$door" "\$@" 2>/dev/null
EOF
chmod +x "$dir/callgrind.sh" "$dir/lackey.sh"
"$build/bench/tourbench" run "$dir/game" 0 "$build/bench/spawn" "$build/bench/hellodoor" \
  "traced=$dir/callgrind.sh" >/dev/null
"$build/bench/tourbench" smaps "$dir/lackey.sh" "$dir/game" >/dev/null
sleep 1   # lackey's filter finishes writing after the door's end

python3 - "$door" "$dir/out" "$repo/game/thetesk.order" <<'EOF'
import bisect, collections, glob, re, subprocess, sys

door, out, order = sys.argv[1:]
name = re.compile(r"^[A-Za-z_.$][A-Za-z0-9_.$]*$")

# Functions, the most instructions first.
cost = collections.Counter()
for path in glob.glob(out + "/callgrind.*"):
    names, current = {}, None
    for line in open(path, errors="replace"):
        m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if m:
            kind, key, text = m.groups()
            if text:
                names[key] = re.sub(r"'\d+$", "", text)
            if kind == "fn":
                current = names.get(key)
            else:
                cost[names.get(key)] += 0
        elif current and line[:1].isdigit():
            parts = line.split()
            if len(parts) >= 2 and parts[1].isdigit():
                cost[current] += int(parts[1])
functions = [f for f, _ in cost.most_common() if f and name.match(f)]

# Tables: the data symbols the addresses fall in, the most used first.
symbols = []
nm = subprocess.run(["nm", "-S", "-n", door], capture_output=True, text=True, check=True).stdout
for line in nm.splitlines():
    p = line.split()
    if len(p) == 4 and p[2] in "rRdDbBV" and int(p[1], 16) > 0:
        symbols.append((int(p[0], 16), int(p[1], 16), p[3]))
symbols.sort()
starts = [s[0] for s in symbols]
used = collections.Counter()
for path in glob.glob(out + "/lackey.*"):
    for line in open(path):
        try:
            a = int(line, 16)
        except ValueError:
            continue
        i = bisect.bisect_right(starts, a) - 1
        if i >= 0 and symbols[i][0] <= a < symbols[i][0] + symbols[i][1]:
            used[symbols[i][2]] += 1
tables = [t for t, _ in used.most_common() if name.match(t)]
if len(functions) < 100 or not tables:
    sys.exit("bench/layout.sh: the traces named too little (%d functions, %d tables)" % (len(functions), len(tables)))

with open(order, "w") as f:
    f.write("".join(s + "\n" for s in functions + tables))
print("%s: %d functions, %d tables" % (order, len(functions), len(tables)))
EOF
