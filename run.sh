#!/usr/bin/env bash
# One entry point: `./run.sh play` builds and starts the game, `./run.sh test` builds and runs
# every test, `./run.sh web` builds the browser game and serves it. Each installs missing
# Debian packages first (see scripts/setup.sh; the web build's own in scripts/web/setup.sh).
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
  web)
    # --build-only stops after the build; other options go to tools/web/serve.py
    # (--host 0.0.0.0 lets a phone on the same network in, --port N, --https).
    build_only=false
    serve_args=()
    for arg in "$@"; do
      if [ "$arg" = --build-only ]; then build_only=true; else serve_args+=("$arg"); fi
    done
    ./scripts/web/setup.sh
    ./scripts/web/build-deps.sh
    build web
    echo "web: the game is in build/web/site"
    $build_only && exit 0
    exec python3 tools/web/serve.py --dir build/web/site "${serve_args[@]}"
    ;;
  *)
    echo "usage: ./run.sh play [game options] | ./run.sh test [preset] |" >&2
    echo "       ./run.sh web [--build-only] [--host ADDRESS] [--port N] [--https]" >&2
    exit 2
    ;;
esac
