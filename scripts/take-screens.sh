#!/usr/bin/env bash
# Takes the pictures of every screen and panel from the real window under Xvfb into
# docs/screens/. Build first (cmake --preset dev && cmake --build --preset dev); look at the
# pictures before committing them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$here/build/dev/ropewrap}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
run() {
  xvfb-run -a -s "-screen 0 540x960x24" "$game" --assets "$here/assets" --data-dir "$data/$1" \
    "${@:2}"
}
run main --stage stages/test_stage.json --script "$here/docs/screens/screens.script"
run debug --stage stages/test_stage.json --debug-panel --script "$here/docs/screens/debug.script"
run stage --script "$here/docs/screens/stage.script"
cp "$data"/{main,debug,stage}/screenshots/*.png "$here/docs/screens/"
ls "$here/docs/screens/"*.png
