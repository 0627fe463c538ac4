#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# As root it runs apt-get itself; otherwise it prints the one line to run.
# Usage: scripts/deps.sh build|test|bench
#   build: the compiler, lld (which links the door in the order of
#          game/thetesk.order) and CMake (./play, bench/run.sh), libssh and
#          libwebsockets for the front door's SSH and web doors (teskgate),
#          and npm, which brings the web page's xterm.js into the build
#   test:  also GoogleTest, libvterm for the end-to-end screen, clang's
#          libFuzzer, the telnet and OpenSSH clients the front-door
#          scenarios call, Chromium for the web page's, systemd-analyze for
#          the front door's unit, and the zone files the time-zone reader
#          is checked against
#   bench: the build's, strace (bench/files.sh counts system calls),
#          perf (the profile of a walk in docs/PERFORMANCE.md) and valgrind
#          (bench/layout.sh traces a visit for game/thetesk.order)
set -euo pipefail
want=(cmake g++ make lld pkg-config libssh-dev libwebsockets-dev)
# Node.js may come from elsewhere than Debian, with its own npm: any npm will do.
command -v npm >/dev/null || want+=(npm)
if [ "${1:-build}" = test ]; then
  want+=(libgtest-dev libgmock-dev libvterm-dev clang libclang-rt-14-dev faketime telnet socat strace util-linux systemd
         tzdata openssh-client chromium)
fi
if [ "${1:-build}" = bench ]; then
  want+=(strace linux-perf valgrind)
fi
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Some packages are missing. Run this once, then try again:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
