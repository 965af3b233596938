#!/usr/bin/env bash
# Builds everything and runs all tests, in a normal and in a sanitizer build,
# then checks the engine built at -O0 against the normal build.
# The builds have folders of their own (build-test/, build-asan/,
# build-debug/): the
# programs that scripts/run.sh builds in build/, which the user may be
# running, are never rebuilt by the tests, and both scripts can run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Compiles run one per hardware thread, or CMAKE_BUILD_PARALLEL_LEVEL's
# number when set (on a machine shared with other work).
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# The window tests spend most of their time waiting on the event loop's
# timers rather than computing: twice as many test programs at once as
# compiles keep the processors busy.
test_jobs=$((jobs * 2))
export QT_QPA_PLATFORM=offscreen

# Line tables only (-g1): stack traces keep their file and line, and the
# builds take a fifth less time. The sanitizer build runs at -O1, the level
# the sanitizers are commonly used at, which compiles in about half the time
# of -O2.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build-test -j"$jobs"
(cd build-test && ctest --output-on-failure -j"$test_jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DVQ_SANITIZE=ON -DVQ_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$test_jobs")

# The engine at -O0, where the compiler inlines only what it must: code that
# is right only once inlined fails here. Only the engine program is built;
# it runs the example set of scripts/run.sh (made by the normal build's
# example maker) and must write the normal build's result files byte for byte.
cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=OFF >/dev/null
cmake --build build-debug -j"$jobs" --target dazeve
check="$PWD/build-debug/example-check"
rm -rf "$check"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
for build in build-test build-debug; do
  build-test/bin/make_example "$check/$build" >/dev/null
  DAZEVE_AUTO_ANSWER=1 DAZEVE_THREADS="$jobs" "$build/bin/dazeve" "$check/$build" "$check" >"$check/$build.log" 2>&1 ||
    { echo "The engine of $build failed on the example set (see $check/$build.log)" >&2; exit 1; }
done
results=$(cd "$check/build-test" && ls -- *.res 2>/dev/null || true)
[ -n "$results" ] || { echo "The normal build's engine wrote no result file (see $check/build-test.log)" >&2; exit 1; }
for r in $results; do
  cmp -- "$check/build-test/$r" "$check/build-debug/$r" ||
    { echo "The -O0 engine's $r differs from the normal build's (see $check/build-debug.log)" >&2; exit 1; }
done
echo "The -O0 engine wrote the normal build's $(echo "$results" | wc -w) result files byte for byte."
