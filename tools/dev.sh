#!/usr/bin/env bash
# Sets up a Debian 12 machine for Korvane, builds it, and then runs the program
# ("run") or all tests ("test"). Safe to run again: packages already present are
# not installed twice, and the build is incremental.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$here/build}"

packages=(build-essential cmake ninja-build pkg-config ccache mold qt6-base-dev qt6-charts-dev
  libqt6opengl6-dev libsqlite3-dev libzip-dev libxlsxwriter-dev libsodium-dev libcanberra-dev
  fonts-wqy-microhei qt6-translations-l10n poppler-utils)
# The compiler, without what its package recommends (LLVM's own development files); the
# run-time library of the sanitizers comes with it for the tree CI builds with them.
toolchain=(clang-14 libclang-rt-14-dev)

missing_of() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install_packages() {
  local missing tools
  mapfile -t missing < <(missing_of "${packages[@]}")
  mapfile -t tools < <(missing_of "${toolchain[@]}" "$@")
  [ ${#missing[@]} -eq 0 ] && [ ${#tools[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]} ${tools[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  [ ${#missing[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y -q "${missing[@]}"
  [ ${#tools[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y -q --no-install-recommends "${tools[@]}"
}

# Clang: its precompiled headers are read a part at a time as a file needs them, where
# GCC's are mapped whole into every compile; with Qt's headers precompiled, a test file
# compiles in half the time, in half the memory.
compiler=(-DCMAKE_CXX_COMPILER=clang++-14)

# build_all [cmake options...]: configures (the options come last and win) and builds.
build_all() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" "$@" >/dev/null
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
    # Options after "test" go to cmake, e.g. CI's -DKORVANE_WERROR=ON.
    install_packages
    shift
    build_all "$@"
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  format)
    # Checks the formatting of the lines changed since a commit (tools/check-format.py),
    # with Debian's clang-format-14: bash tools/dev.sh format [base commit]
    install_packages clang-format-14
    shift
    exec python3 "$here/tools/check-format.py" "$@"
    ;;
  fuzz)
    # Runs the fuzz target of the readers of outside documents (tests/fuzz) for a time,
    # in a tree of its own with the sanitizers: bash tools/dev.sh fuzz [seconds, 600]
    # [libFuzzer options, e.g. -fork=2 -ignore_crashes=1 to go on after a crash]
    # Inputs that crash or change the book from a refused document go to fuzz-crashes/.
    install_packages
    shift
    seconds="${1:-600}"
    shift || true
    fuzz_build="${KORVANE_FUZZ_BUILD_DIR:-$here/build-fuzz}"
    cmake -S "$here" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" \
      -DKORVANE_SANITIZE=ON -DKORVANE_FUZZ=ON >/dev/null
    cmake --build "$fuzz_build" --parallel --target korvane_fuzz
    mkdir -p "$fuzz_build/fuzz-corpus" "$fuzz_build/fuzz-crashes"
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      exec "$fuzz_build/tests/fuzz/korvane_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$fuzz_build/fuzz-crashes/" \
      -dict="$here/tests/fuzz/readers.dict" "$@" \
      "$fuzz_build/fuzz-corpus" "$here/tests/fuzz/seeds"
    ;;
  build)
    # Another tree, e.g. KORVANE_BUILD_DIR=build-asan tools/dev.sh build -DKORVANE_SANITIZE=ON
    install_packages
    shift
    build_all "$@"
    ;;
  *)
    echo "usage: $0 run|test|build [cmake options...] | format [base commit] | fuzz [seconds]" >&2
    exit 2
    ;;
esac
