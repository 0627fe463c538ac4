#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for a few
# seconds, as many at a time as there are cores, from a small seed corpus
# made of the sample drop files and control files.  It builds only the
# readers the targets feed and the targets themselves, nothing else of the
# game.  Exits non-zero when a target finds a crash (the input is left in
# build-fuzz/artifacts/).  Called by ./test, which builds them first with
# --build-only while the other tests run.
# Usage: scripts/fuzz.sh [--build-only | seconds per target, default 4]
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
if [ "${1:-}" = --build-only ]; then
  build_only=1
  shift
fi
seconds=${1:-4}
out=build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B "$out" -DTESK_FUZZ=ON -DTESK_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" --target fuzz_all -j"$jobs" >/dev/null
[ "$build_only" -eq 1 ] && exit 0

fixtures=tests/fixtures/dropfiles
declare -A seeds=(
  [doorsys]=doorsys [dorinfo]=dorinfo [pcboard]=pcboard [pcb12]=pcb12
  [infobbs]=infobbs [sfdoors]=sfdoors [chain]=chain [jumper]=jumper
  [tribbs]=tribbs [callinfo]=callinfo [door32]=door32
)
rm -rf "$out/corpus" "$out/artifacts" "$out/logs"
mkdir -p "$out/artifacts" "$out/logs"
for layout in "${!seeds[@]}"; do
  mkdir -p "$out/corpus/$layout"
  cp "$fixtures/${seeds[$layout]}"/* "$out/corpus/$layout/"
  chmod u+w "$out/corpus/$layout"/*
done
mkdir -p "$out/corpus/controlfile" "$out/corpus/switches" "$out/corpus/telnet"
printf '\001\007\377\375\001\377\373\037\377\372\037\000\120\000\031\377\360Jane Public\r\000Q\r\n' \
  >"$out/corpus/telnet/client"
printf 'SYSOPFIRST Morgan\r\nSYSOPLAST Reyes\r\nBBSNAME Harbour Light\r\nBBSTYPE DOORSYS\r\n;Read standard comport from dropfile\r\n;internal Com Routines\r\n;LOCKPORT UNLOCKED PORT\r\n;MONO\r\n;COLOR1\r\n;MAXTIME NONE\r\n' \
  >"$out/corpus/controlfile/editor.ctl"
printf 'BBSTYPE door32\nPORT2 2F8 3\nCOMPORT 2\nFOSSIL\nLOCKBAUD 19200\nMAXTIME 60\nSTATUS OFF\nSERIALDEVICE /dev/ttyS0\nUTF8LINE\nPRIVILEGED Jane\n\x1a' \
  >"$out/corpus/controlfile/keywords.ctl"
printf '/N3\0/P/tmp\0/M2\0/L\0/B19200\0/C2\0/E\0/X' >"$out/corpus/switches/launcher"
printf '/N256\n/Pc:\\doors\n/M..\n' >"$out/corpus/switches/bad"

targets=(controlfile switches telnet "${!seeds[@]}")
run() {
  local name=$1
  if "$out/fuzz/fuzz_$name" "$out/corpus/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
       -artifact_prefix="$out/artifacts/$name-" >"$out/logs/$name.log" 2>&1; then
    echo "fuzz_$name: clean"
  else
    echo "fuzz_$name: FAILED (see $out/logs/$name.log)"
    return 1
  fi
}
export -f run
export out seconds
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run {}' || failed=1
if [ "$failed" -ne 0 ]; then
  echo "A fuzz target found a crash; its input is in $out/artifacts/"
  exit 1
fi
echo "All ${#targets[@]} fuzz targets ran clean for ${seconds}s each."
