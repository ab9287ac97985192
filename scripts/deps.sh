#!/usr/bin/env bash
# The one list of Debian packages that building, running and testing Hoverkin need.
# Installs whatever of it is missing (apt-get update first); does nothing when all are there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config clang-format  # build
  clang libclang-rt-14-dev                    # libFuzzer targets
  dpkg-dev zlib1g-dev                         # libpng's source, built for the fuzz targets
  qt6-base-dev libx11-dev libxext-dev libxss-dev libxcb1-dev libxfixes-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev  # tests and benchmarks
  xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils imagemagick procps
  openbox wmctrl                              # a window manager for the saver to live under
  xserver-xorg-core xserver-xorg-video-dummy  # an X server with monitor power saving
  fonts-ipafont-gothic                        # the Japanese gothic font of the interface
  g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 dpkg-dev  # the Windows build, run under Wine
)

# The Windows build compiles libpng from Debian's source package (apt-get source), which needs a
# deb-src entry for the mirror the system already uses.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
src_list=/etc/apt/sources.list.d/hoverkin-deb-src.sources
need_update=""
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  release=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$release" | $sudo tee "$src_list" >/dev/null
  need_update=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  need_update=""
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
[ -z "$need_update" ] || $sudo apt-get update >/dev/null
