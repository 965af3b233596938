#!/usr/bin/env bash
# Makes a start folder for the workbench: the folder and its configuration
# file dazeve.ini, whose ExePath names the engine (absolute, so that it is
# found from any start folder) and whose LastDir is the folder the file
# dialogs propose first. A dazeve.ini that is already there is kept as it is
# (the workbench writes its own choices into it); only a missing one is made.
#   bash scripts/start_folder.sh START_FOLDER ENGINE JOBS_FOLDER
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 START_FOLDER ENGINE JOBS_FOLDER" >&2
  exit 2
fi
start="$1"
engine="$(realpath -m -- "$2")"
jobs="$(realpath -m -- "$3")"
mkdir -p -- "$start"
ini="$start/dazeve.ini"
if [ -f "$ini" ]; then
  echo "Start folder $start: dazeve.ini kept as it is."
  # Its first [PATH] ExePath (keys are found without regard to case).
  kept="$(awk 'BEGIN { IGNORECASE = 1 } { sub(/\r$/, "") }
    /^[ \t]*\[/ { inpath = tolower($0) ~ /^[ \t]*\[path\]/; next }
    inpath && tolower($0) ~ /^[ \t]*exepath[ \t]*=/ { sub(/^[^=]*=[ \t]*/, ""); sub(/[ \t]+$/, ""); print; exit }' "$ini")"
  case "$kept" in /*) program="$kept" ;; *) program="$start/$kept" ;; esac
  if [ -z "$kept" ] || [ ! -x "$program" ]; then
    echo "Warning: its ExePath ('$kept') does not find the engine; ExePath=$engine would." >&2
  fi
  exit 0
fi
# Written whole or not at all, with the CR LF line ends of the system's files.
tmp="$(mktemp "$start/.dazeve.ini.XXXXXX")"
trap 'rm -f -- "$tmp"' EXIT
printf '[PATH]\r\nExePath=%s\r\nLastDir=%s\r\n' "$engine" "$jobs" >"$tmp"
chmod 644 -- "$tmp"
mv -- "$tmp" "$ini"
trap - EXIT
echo "Start folder $start: dazeve.ini written (ExePath=$engine)."
