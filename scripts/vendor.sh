#!/usr/bin/env bash
# Brings the npm packages a folder's package.json and package-lock.json pin
# into a folder of the build: `npm ci` there, exactly the locked versions,
# no install scripts.  Does nothing when that folder already holds what the
# lock file says.  The build calls it for the web page's xterm.js, and the
# tests for puppeteer-core.
# Usage: scripts/vendor.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
src=$1
out=$2
mkdir -p "$out"
if [ -f "$out/.vendored" ] && cmp -s "$src/package-lock.json" "$out/.vendored"; then
  exit 0
fi
if ! command -v npm >/dev/null; then
  echo "npm is missing: run scripts/deps.sh build (it installs it)" >&2
  exit 1
fi
cp "$src/package.json" "$src/package-lock.json" "$out/"
(cd "$out" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
cp "$src/package-lock.json" "$out/.vendored"
