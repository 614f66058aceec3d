#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Idempotent: packages already present are left alone.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake make g++ googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686
  wine wine64 wine32:i386
  xvfb xauth x11-utils xdotool imagemagick
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  libx11-dev libxfixes-dev libxdamage-dev
  libxext-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  xscreensaver xscreensaver-data dpkg-dev libxml2-utils lintian file
  emscripten chromium python3
)
# The page's tests run on Node.js with npm; a machine that has them from
# elsewhere keeps its own.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then packages+=(nodejs npm); fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The page's tests drive the browser with puppeteer-core, at the versions of
# the lockfile, installed again only when the lockfile changed.
install_web_test_modules() {
  local modules=tests/web/node_modules
  if ! cmp -s tests/web/package-lock.json "$modules/.package-lock.json.installed"; then
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    cp tests/web/package-lock.json "$modules/.package-lock.json.installed"
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_web_test_modules
  echo "install-deps: everything is installed"
  exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_web_test_modules
echo "install-deps: installed ${missing[*]}"
