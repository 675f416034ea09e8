#!/usr/bin/env bash
# Installs what is missing, builds, and starts Korvane. Without arguments it runs on the
# simulated bench; arguments go to the program instead (for example: ./run.sh --port /dev/ttyUSB0).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

korvane_install_missing "${KORVANE_PACKAGES[@]}"
korvane_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The program reads and writes its data files in the current folder: give it a working
# copy of the sample station, made once, so running never changes the repository's files.
mkdir -p work-station
cp -rn station/. work-station/

if [ $# -eq 0 ]; then
  set -- --simulate
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start Korvane from a desktop session (or set DISPLAY)." >&2
  exit 1
fi
cd work-station
exec ../build/korvane "$@"
