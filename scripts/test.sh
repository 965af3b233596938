#!/usr/bin/env bash
# Builds everything and runs all tests, in a normal and in a sanitizer build.
# Both builds have folders of their own (build-test/, build-asan/): the
# programs that scripts/run.sh builds in build/, which the user may be
# running, are never rebuilt by the tests, and both scripts can run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Compiles and tests run one per hardware thread, or CMAKE_BUILD_PARALLEL_LEVEL's
# number when set (on a machine shared with other work).
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen

# Line tables only (-g1): stack traces keep their file and line, and the
# builds take a fifth less time. The sanitizer build runs at -O1, the level
# the sanitizers are commonly used at, which compiles in about half the time
# of -O2.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build-test -j"$jobs"
(cd build-test && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DVQ_SANITIZE=ON -DVQ_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs")
