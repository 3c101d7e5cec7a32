#!/usr/bin/env bash
# Installs what the web build needs and is missing: emscripten, chromium and more from Debian, the
# Debian sources of the libraries the game links (into build/web-deps/src), and puppeteer-core
# from npm for the browser test. Safe to run again: each step is skipped when its result is there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
deps="$here/build/web-deps"
# shellcheck source=versions.sh
. "$here/scripts/web/versions.sh"

need=()
# tcl generates SQLite's single-file source; fonts-quicksand is the typeface the page packs;
# brotli precompresses the served files, openssl makes the certificates of `--https`;
# firefox-esr and xvfb (an app window) are for the browser tests.
for pkg in emscripten chromium dpkg-dev python3 tcl fonts-quicksand nlohmann-json3-dev \
           brotli openssl firefox-esr xvfb; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || need+=("$pkg")
done
# Any node with npm will do (Debian's, or one installed some other way).
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web setup: missing Debian packages. Run this, then try again:"
    echo "  sudo apt-get install -y ${need[*]}"
    exit 1
  fi
  echo "web setup: installing ${need[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

# apt-get source needs deb-src entries: take the first Debian archive that apt already uses.
have_src() { apt-get source --print-uris -qq "$1=$2" 2>/dev/null | grep -q "\.dsc"; }
if ! have_src sqlite3 "${WEB_DEP_VERSIONS[sqlite3]}"; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web setup: apt has no deb-src entries; add a deb-src line for your Debian mirror as root"
    exit 1
  fi
  uri="" suites=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri="$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
    suites="$(awk '/^Suites:/ {$1=""; print; exit}' /etc/apt/sources.list.d/debian.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    read -r uri suites < <(awk '$1 == "deb" && $2 !~ /security/ {print $2, $3; exit}' /etc/apt/sources.list)
  fi
  [ -n "$uri" ] || { echo "web setup: no Debian archive found in the apt sources"; exit 1; }
  echo "web setup: adding deb-src for$suites"
  printf 'Types: deb-src\nURIs: %s\nSuites:%s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suites" >/etc/apt/sources.list.d/ropewrap-web-src.sources
  apt-get update -qq
fi

mkdir -p "$deps/src"
for name in "${!WEB_DEP_VERSIONS[@]}"; do
  version="${WEB_DEP_VERSIONS[$name]}"
  stamp="$deps/src/$name-$version.fetched"
  [ -f "$stamp" ] && continue
  echo "web setup: fetching the Debian source of $name $version"
  rm -rf "${deps:?}/src/$name"
  mkdir -p "$deps/src/$name"
  # As root apt fetches as its own user, who cannot write here; fetching as root is fine.
  (cd "$deps/src/$name" &&
    apt-get source -qq -o APT::Sandbox::User=root --only-source "$name=$version" >/dev/null)
  touch "$stamp"
done

if [ ! -f "$here/tests/web/node_modules/puppeteer-core/package.json" ]; then
  echo "web setup: installing puppeteer-core from npm"
  (cd "$here/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
fi
