#!/usr/bin/env bash
# Installs the Debian 12 packages (and the test double's npm packages) that the
# build, the program and the tests need. Only what is missing is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-svg-dev qt6-pdf-dev qt6-websockets-dev qt6-translations-l10n qt6-l10n-tools
  libqt6svg6 qt6-qpa-plugins
  libzint-dev libqrencode-dev nlohmann-json3-dev libsqlite3-dev libsimdjson-dev
  libgtest-dev libgmock-dev
  fonts-noto-core
  xvfb xauth x11-apps imagemagick poppler-utils zbar-tools
  cups-client sqlite3
  cups printer-driver-cups-pdf
)

missing=()
# The machine may bring its own Node.js with npm; Debian's are used only without one.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -f tests/sync_server/package-lock.json ] && command -v npm >/dev/null; then
  if [ ! -d tests/sync_server/node_modules ] || [ tests/sync_server/package-lock.json -nt tests/sync_server/node_modules ]; then
    npm ci --prefix tests/sync_server --no-audit --no-fund --loglevel=error
  fi
fi
