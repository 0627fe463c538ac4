#!/usr/bin/env bash
# Succeeds when two configured build directories compile every source file
# with the same flags save for debug information (-g) and an optimisation
# level that a later one overrides: the object code is then the same bytes,
# and running the tests in both proves nothing the first run did not.
# Fails (and says which target differs) otherwise, or when it cannot tell
# (a generator that writes no flags.make).  Called by ./test.
# Usage: scripts/same_code.sh BUILD OTHER-BUILD
set -euo pipefail
one=$(cd "$1" && pwd)
two=$(cd "$2" && pwd)

# The flags of one flags.make as the compiler takes them: the build
# directory's own path made neutral, -g dropped, and of the -O options only
# the last, which is the one that counts.
effective() {
  local dir=$1 file=$2
  sed -n 's/^CXX_\(FLAGS\|DEFINES\|INCLUDES\) = //p' "$file" | sed "s|$dir|@build@|g" |
    awk '{
      last = ""
      for (i = 1; i <= NF; ++i) if ($i ~ /^-O/) last = i
      out = ""
      for (i = 1; i <= NF; ++i) {
        if ($i == "-g" || ($i ~ /^-O/ && i != last)) continue
        out = out " " $i
      }
      print out
    }'
}

found=0
while IFS= read -r file; do
  found=1
  relative=${file#"$one"/}
  if [ ! -f "$two/$relative" ]; then
    echo "same_code: $relative is not in $two" >&2
    exit 1
  fi
  if [ "$(effective "$one" "$file")" != "$(effective "$two" "$two/$relative")" ]; then
    echo "same_code: ${relative%/flags.make} compiles differently:" >&2
    diff <(effective "$one" "$file" | tr ' ' '\n') <(effective "$two" "$two/$relative" | tr ' ' '\n') >&2 || true
    exit 1
  fi
done < <(find "$one" -path "$one/_deps" -prune -o -name flags.make -print)
if [ "$found" -eq 0 ]; then
  echo "same_code: no flags.make in $one (another generator?); cannot tell" >&2
  exit 1
fi
