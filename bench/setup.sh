# Sourced by the benchmark scripts, from the repository's top (`repo`):
# the build directory they measure and how it is built.
#   BUILD_DIR   the build directory, relative to the repository or absolute
#               (default build); it is configured RelWithDebInfo if new
#   JOBS        parallel compile jobs (default: the cores, at most 4)
# Sets `build`, `cores` and `jobs`.
build=${BUILD_DIR:-build}
case $build in
  /*) ;;
  *) build="$repo/$build" ;;
esac
cores=$(nproc 2>/dev/null || echo 2)
jobs=${JOBS:-$(( cores < 4 ? cores : 4 ))}

# Configures the build directory when it is new.
bench_configure() {
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
}
