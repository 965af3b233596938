#!/usr/bin/env bash
# Builds the batch engine and runs it, without a display, on a small job list
# that this script prepares in example/ (a good data file, an empty line, an
# upper-case entry, a missing data file and a data file without pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target dazeve
echo "Build done."

ex="$PWD/example"
rm -rf "$ex"
mkdir -p "$ex"
crlf() { sed 's/$/\r/' > "$1"; }
crlf "$ex/a.don" <<'DON'
[PICTURES]
  PicRef=ref.bmp
  PicDef=def.bmp
[PARAMETERS]
  LpatMin=16  
  LpatMax=16  
  Lgrid=10  
[STARTPOINTS]
  Number=00  
DON
cp "$ex/a.don" "$ex/B.DON"
printf '[PARAMETERS]\r\n  Lgrid=10  \r\n' > "$ex/nopictures.don"
printf 'a.don\r\n\r\nB.DON\r\nmissing.don\r\nnopictures.don\r\n' > "$ex/entre.dat"

echo "Running dazeve on $ex/entre.dat:"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen DAZEVE_AUTO_ANSWER=1 "$build/bin/dazeve" "$ex" "$PWD"
