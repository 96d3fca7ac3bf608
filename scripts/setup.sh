#!/bin/sh
# Installs every Debian package Pexaro needs to build, test and run.
# Idempotent: packages already present are left alone. Runs as root or through sudo.
set -eu

PACKAGES="
build-essential cmake ninja-build ccache pkg-config git
qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-qpa-plugins libqt6svg6 breeze-icon-theme
libqcustomplot-dev
libpugixml-dev
libxslt1-dev libxml2-dev
libsimpleini-dev
libcli11-dev
fp-compiler fp-units-base
libgtest-dev libgmock-dev
libbenchmark-dev libfftw3-dev
clang libclang-rt-14-dev llvm
xvfb xauth x11-apps imagemagick fonts-dejavu-core
dpkg-dev file appstream desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin man-db librsvg2-bin
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "setup : tous les paquets sont déjà installés"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "setup : installation de$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
