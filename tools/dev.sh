#!/usr/bin/env bash
# Sets up a Debian 12 machine for Korvane, builds it, and then runs the program
# ("run") or all tests ("test"). Safe to run again: packages already present are
# not installed twice, and the build is incremental.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"

packages=(build-essential cmake ninja-build pkg-config ccache mold qt6-base-dev qt6-charts-dev
  libqt6opengl6-dev libsqlite3-dev libzip-dev libxlsxwriter-dev libsodium-dev libcanberra-dev
  fonts-wqy-microhei)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

build_all() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --parallel
}

case "${1:-}" in
  run)
    install_packages
    build_all
    shift
    exec "$build/app/korvane" "$@"
    ;;
  test)
    install_packages
    build_all
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
