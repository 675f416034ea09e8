# Debian packages that building, running and testing Korvane need; sourced by the scripts.
KORVANE_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-serialport-dev qt6-multimedia-dev qt6-svg-dev libgl-dev
  libqt6sql6-sqlite libqt6sql6-psql postgresql-15
  libaravis-dev libusb-1.0-0-dev aravis-tools
  libhwy-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-wqy-microhei
  python3 xvfb xdotool poppler-utils
)

# Installs whichever of the given packages are missing, with one apt-get update at most.
korvane_install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# Configures and builds one build folder: korvane_build DIR [CMAKE ARGS...]
# Configuring every time is cheap and keeps a reused folder on the build type asked for.
# With KORVANE_BUILD_TARGET set, only that target is built.
korvane_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$(nproc)" ${KORVANE_BUILD_TARGET:+--target "$KORVANE_BUILD_TARGET"}
}
