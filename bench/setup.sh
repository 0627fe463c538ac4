# Sourced by the benchmark scripts, from the repository's top (`repo`):
# the build directory they measure and how it is built.
#   BUILD_DIR   the build directory, relative to the repository or absolute
#               (default build); it is configured RelWithDebInfo if new
#   JOBS        parallel compile jobs (default: the cores, at most 4)
# Sets `build`, `cores` and `jobs`; bench_configure and bench_build_tour
# configure and build.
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

# Builds the door and the tour's programs (tourbench, the hello door and
# spawn) into "$build" and "$build/bench".
bench_build_tour() {
  cmake --build "$build" --target thetesk teskroster -j"$jobs" >/dev/null
  mkdir -p "$build/bench"
  g++ -std=c++20 -O2 -Wall -Wextra -I"$repo" "$repo/bench/tourbench.cpp" \
    "$build/shared/libteskroster.a" "$build/doorkit/libdoorkit.a" "$build/shared/libteskshared.a" \
    -o "$build/bench/tourbench"
  g++ -std=c++20 -Os -static -Wall -Wextra "$repo/bench/hellodoor.cpp" -o "$build/bench/hellodoor"
  g++ -std=c++20 -Os -static -Wall -Wextra "$repo/bench/spawn.cpp" -o "$build/bench/spawn"
}
