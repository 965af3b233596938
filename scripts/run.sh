#!/usr/bin/env bash
# Builds the batch engine and the workbench and runs the engine's main job
# without a display: an example set of speckle pictures with a known
# displacement field (a sub-pixel shift, a uniform strain of 2 %, a sinusoid
# and an incremental set) is written into example/ by the project's example
# maker, dazeve computes every job, and a summary compares the result files
# with the known field. It leaves the workbench's start folder start/ beside
# the example set; scripts/workbench.sh starts the workbench there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build="${BUILD_DIR:-build}"
# One compile per hardware thread, or CMAKE_BUILD_PARALLEL_LEVEL's number when set.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target dazeve velquin make_example
echo "Build done."

ex="$PWD/example"
rm -rf "$ex"
"$build/bin/make_example" "$ex"
bash scripts/start_folder.sh "$PWD/start" "$build/bin/dazeve" "$ex"

echo "Running dazeve on $ex/entre.dat:"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen DAZEVE_AUTO_ANSWER=1 "$build/bin/dazeve" "$ex" "$PWD" 2> >(grep -v propagateSizeHints >&2)

echo
echo "Summary (errors of the centre displacement against the known field):"
"$build/bin/make_example" --summary "$ex"
