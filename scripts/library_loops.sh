#!/usr/bin/env bash
# Fails when a static library of the build links another that links it back,
# directly or through others.  Such a loop links or not by the order the
# linker happens to meet the libraries in, so it can break one build type
# and not another.  Reads the target graph CMake writes for a configured
# build directory.  Called by ./test.
# Usage: scripts/library_loops.sh [build directory, default build]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake --graphviz=targets.dot "$build" >/dev/null)

# Nodes: "node4" [ label = "game", shape = octagon ];  octagon: a static library.
# Edges: "node4" -> "node5" ...
awk '
  /\[ label = ".*", shape = octagon \]/ {
    id = $1; gsub(/"/, "", id)
    name = $0; sub(/.*label = "/, "", name); sub(/".*/, "", name)
    lib[id] = name
    next
  }
  $2 == "->" {
    from = $1; to = $3; gsub(/"/, "", from); gsub(/"/, "", to)
    edges[from] = edges[from] " " to
  }
  function visit(n,    parts, k, m, i, path) {
    state[n] = 1; stack[++depth] = n
    split(edges[n], parts, " ")
    for (k in parts) {
      m = parts[k]
      if (!(m in lib)) continue
      if (state[m] == 1) {
        for (i = depth; stack[i] != m; --i) {}
        path = lib[m]
        for (++i; i <= depth; ++i) path = path " -> " lib[stack[i]]
        print "library loop: " path " -> " lib[m] > "/dev/stderr"
        found = 1
      } else if (state[m] == 0) {
        visit(m)
      }
    }
    --depth; state[n] = 2
  }
  END {
    for (n in lib) state[n] = 0
    for (n in lib) if (state[n] == 0) visit(n)
    exit found
  }
' "$work/targets.dot"
