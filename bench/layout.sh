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
bench_build_tour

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

# The C library picks its string functions for the processor as the program
# starts (memcpy, strlen, ... each in several versions), and valgrind's
# processor is not quite this one: the versions this machine runs are read
# from the door's own table of them, once it shows its title screen.
cp -a "$dir/game" "$dir/picked"
python3 - "$door" "$dir/picked" >"$dir/out/picked" <<'EOF2'
import os, re, subprocess, sys, time
door, game = sys.argv[1:]
slots = [int(m.group(1), 16) for m in re.finditer(r"^\s*([0-9a-f]+)\s+\S+\s+R_X86_64_IRELATIVE",
         subprocess.run(["readelf", "-rW", door], capture_output=True, text=True).stdout, re.M)]
p = subprocess.Popen([door, "/N1", "/P" + game + "/nodes/1"], cwd=game, stdin=subprocess.PIPE,
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
seen = b""
deadline = time.time() + 10
while b"Make your choice" not in seen and time.time() < deadline:
    chunk = os.read(p.stdout.fileno(), 4096)
    if not chunk:
        break
    seen += chunk
with open("/proc/%d/mem" % p.pid, "rb") as mem:
    for slot in slots:
        mem.seek(slot)
        print(hex(int.from_bytes(mem.read(8), "little")))
p.stdin.close()
p.wait()
EOF2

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
        # An address in no table is a constant without a name (a string,
        # a jump table) in the section of the table before it, most often.
        i = bisect.bisect_right(starts, a) - 1
        if i >= 0 and a - symbols[i][0] < max(symbols[i][1], 4096):
            used[symbols[i][2]] += 1
tables = [t for t, _ in used.most_common() if name.match(t)]

# The string functions this machine's door picked, beside the ones valgrind's did.
code = {}
for line in nm.splitlines():
    p = line.split()
    if len(p) >= 3 and p[-2] in "tTiW":
        code.setdefault(int(p[0], 16), p[-1])
for line in open(out + "/picked"):
    f = code.get(int(line, 16))
    if f and f not in functions:
        functions.append(f)
if len(functions) < 100 or not tables:
    sys.exit("bench/layout.sh: the traces named too little (%d functions, %d tables)" % (len(functions), len(tables)))

# A C name that several objects of the C library give a local function or
# table of their own (read_int, jump_table, ...) would bring all of them
# to the front: the other names of those objects place them.
counts = collections.Counter(line.split()[-1] for line in nm.splitlines() if line.strip())
def placeable(s):
    return s.startswith("_Z") or counts[s] <= 1
functions = [f for f in functions if placeable(f)]
tables = [t for t in tables if placeable(t)]

with open(order, "w") as f:
    f.write("".join(s + "\n" for s in functions + tables))
print("%s: %d functions, %d tables" % (order, len(functions), len(tables)))
EOF

# What valgrind does not show: the start-up's work on the kernel's vDSO
# (valgrind gives its programs none), and whatever else a plain run does.
# The door linked in the new order runs the tour under perf, every page
# fault recorded; a function or table that faulted and is not in the order
# joins it, and again, until a tour faults on nothing new.
if ! command -v perf >/dev/null; then
  echo "bench/layout.sh: perf is missing: the order is valgrind's alone" >&2
  exit 0
fi
# The door as linked, not a copy: a file just copied sits in the page cache
# in other pieces, which hide some of the faults.
cat >"$dir/perf.sh" <<EOF
#!/bin/sh
exec perf record -q -e page-faults -c 1 -d -o $dir/out/faults.data "$build/thetesk" "\$@" 2>/dev/null
EOF
chmod +x "$dir/perf.sh"
for pass in 1 2 3 4 5 6 7 8; do
  cmake --build "$build" --target thetesk -j"$jobs" >/dev/null
  "$build/bench/tourbench" smaps "$dir/perf.sh" "$dir/game" >/dev/null
  perf script -F addr -i "$dir/out/faults.data" >"$dir/out/faults" 2>/dev/null
  python3 - "$build/thetesk" "$dir/out/faults" "$repo/game/thetesk.order" <<'EOF' || break
import bisect, re, subprocess, sys

door, faults, order = sys.argv[1:]
name = re.compile(r"^[A-Za-z_.$][A-Za-z0-9_.$]*$")
known = set(l.strip() for l in open(order) if l.strip())
symbols = []
for line in subprocess.run(["nm", "-S", "-n", door], capture_output=True, text=True, check=True).stdout.splitlines():
    p = line.split()
    if len(p) == 4 and p[2] in "tTWrRdDbBV" and name.match(p[3]):
        symbols.append((int(p[0], 16), int(p[1], 16), p[3]))
symbols.sort()
starts = [s[0] for s in symbols]
counts = {}
for s in symbols:
    counts[s[2]] = counts.get(s[2], 0) + 1
added = []
for line in open(faults):
    try:
        a = int(line.split()[0], 16)
    except (ValueError, IndexError):
        continue
    i = bisect.bisect_right(starts, a) - 1
    if i < 0 or symbols[i][2] in known or not (symbols[i][2].startswith("_Z") or counts[symbols[i][2]] == 1):
        continue
    # Only an address inside a symbol: one between them (a string, a table
    # of jumps) stays where it is whatever moves.
    if a < symbols[i][0] + symbols[i][1]:
        known.add(symbols[i][2])
        added.append(symbols[i][2])
if not added:
    sys.exit(1)
with open(order, "a") as f:
    f.write("".join(s + "\n" for s in added))
print("%d more from the faults of a plain run: %s" % (len(added), " ".join(added)))
EOF
done
cmake --build "$build" --target thetesk -j"$jobs" >/dev/null
