#!/usr/bin/env bash
# Installs what the build, the tests and the example run need on Debian 12
# (locales: the definitions from which the tests build a comma locale;
# xdg-utils: the desktop's opener, xdg-open, that the Edit buttons start).
set -euo pipefail
pkgs=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgtest-dev libgmock-dev libbenchmark-dev
      locales python3-meshio calculix-ccx gmsh xdg-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
