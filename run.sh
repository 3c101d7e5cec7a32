#!/usr/bin/env bash
# One entry point: `./run.sh play` builds and starts the game, `./run.sh test` builds and runs
# every test. Both install missing Debian packages first (see scripts/setup.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
cmd="${1:-play}"
shift || true
./scripts/setup.sh

build() {
  local preset="$1"
  echo "build: configuring and building preset '$preset' (build/$preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}

case "$cmd" in
  play)
    build release
    exec ./build/release/ropewrap "$@"
    ;;
  test)
    preset="${1:-dev}"
    build "$preset"
    ctest --preset "$preset"
    ;;
  *)
    echo "usage: ./run.sh play [game options] | ./run.sh test [preset]" >&2
    exit 2
    ;;
esac
