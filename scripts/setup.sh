#!/usr/bin/env bash
# Installs the Debian packages listed in deps/debian-packages.txt that are missing, and only
# those (no recommended extras). One line per step on the terminal; apt's own output goes to
# build/setup.log and is printed whole only when a step fails. Without root it prints the one
# line to run and stops.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log="$here/build/setup.log"

listed=()
missing=()
while read -r pkg; do
  pkg="${pkg%%#*}"
  pkg="${pkg//[[:space:]]/}"
  [ -n "$pkg" ] || continue
  listed+=("$pkg")
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done <"$here/deps/debian-packages.txt"

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#listed[@]} listed packages are installed"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing Debian packages. Run this, then try again:"
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi

mkdir -p "$(dirname "$log")"
: >"$log"
# Runs one step with its output in the log; on failure shows the whole log and stops.
step() {
  local what="$1"
  shift
  echo "setup: $what"
  if ! "$@" >>"$log" 2>&1; then
    echo "setup: failed while $what; the whole log ($log) follows" >&2
    cat "$log" >&2
    exit 1
  fi
}
export DEBIAN_FRONTEND=noninteractive
step "updating the package lists" apt-get update
step "installing ${missing[*]}" apt-get install -y --no-install-recommends "${missing[@]}"
echo "setup: done (apt's output is in $log)"
