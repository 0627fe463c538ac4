#!/usr/bin/env bash
# Checks the shipped systemd unit with systemd-analyze verify, as installed:
# the unit's game directory (/srv/gullwrack) is replaced by a scratch one
# holding the door that was built, since verify looks for the program.
# Usage: scripts/verify_unit.sh THETESK
# Exit 77 (a skip) only when systemd-analyze is not installed at all.
set -euo pipefail
door=${1:?usage: scripts/verify_unit.sh THETESK}
unit="$(dirname "$0")/systemd/gullwrack.service"
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "systemd-analyze is not installed (scripts/deps.sh test installs it): skipped"
  exit 77
fi
dir=$(mktemp -d /tmp/tesk-unit-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp "$door" "$dir/thetesk"
sed "s|/srv/gullwrack|$dir|g" "$unit" >"$dir/gullwrack.service"
out=$(systemd-analyze verify "$dir/gullwrack.service" 2>&1) || { echo "$out"; exit 1; }
# verify reports some problems without failing: any line it prints is one.
if [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
grep -q '^\[Install\]' "$unit" && grep -q '^Restart=on-failure' "$unit" && grep -q '^User=' "$unit" ||
  { echo "the unit lacks [Install], Restart=on-failure or User="; exit 1; }
echo "gullwrack.service verifies"
