#!/usr/bin/env bash
# Starts the workbench velquin in the start folder that scripts/run.sh made
# (start/, beside the example set), so that it finds its dazeve.ini there.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath -m -- "${BUILD_DIR:-build}")"
start="$PWD/start"
if [ ! -x "$build/bin/velquin" ] || [ ! -f "$start/dazeve.ini" ]; then
  echo "The workbench is not built or has no start folder yet: run 'bash scripts/run.sh' first." >&2
  exit 1
fi
# Qt wants a private runtime folder; a session without one gets its own.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
cd "$start"
exec "$build/bin/velquin" "$@"
