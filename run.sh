#!/usr/bin/env bash
# Installs what is missing, builds the program, and starts Korvane. Without arguments it runs on
# the simulated bench; arguments go to the program instead (for example: ./run.sh --port /dev/ttyUSB0).
set -euo pipefail
cd "$(dirname "$0")"

# Checked first, so that nobody waits for a whole build to learn that no window can open.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
No display found: Korvane opens a window. Start ./run.sh from a desktop session, or over SSH
with X forwarding (ssh -X), or on a virtual screen:
  Xvfb :1 -screen 0 1400x768x24 &  DISPLAY=:1 ./run.sh
(1400 wide: the simulated bench's window then opens beside the 1024 x 768 main window)
TEXT
  exit 1
fi

source scripts/packages.sh
korvane_install_missing "${KORVANE_PACKAGES[@]}"
KORVANE_BUILD_TARGET=korvane korvane_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The program reads and writes its data files in the current folder: give it a working
# copy of the sample station, made once, so running never changes the repository's files.
mkdir -p work-station
cp -rn station/. work-station/

# Qt wants a private runtime folder; a root shell or a bare session often has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
fi

if [ $# -eq 0 ]; then
  set -- --simulate
fi
cd work-station
exec ../build/korvane "$@"
