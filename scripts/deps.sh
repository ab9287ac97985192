#!/usr/bin/env bash
# The one list of Debian packages that building, running and testing Hoverkin need.
# Installs whatever of it is missing (apt-get update first); does nothing when all are there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config clang-format ccache  # build
  clang libclang-rt-14-dev                    # libFuzzer targets
  dpkg-dev zlib1g-dev                         # libpng's source, built for fuzz and Windows
  qt6-base-dev libx11-dev libxext-dev libxss-dev libxrandr-dev libxcb1-dev libxfixes-dev libxdamage-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev  # tests and benchmarks
  xvfb xauth xdotool x11-utils x11-apps x11-xserver-utils imagemagick procps
  util-linux                                  # prlimit and setpriv: a server held short, a user dropped
  openbox wmctrl                              # a window manager for the saver and the dialog
  xserver-xorg-core xserver-xorg-video-dummy  # an X server with monitor power saving
  fonts-ipafont-gothic                        # the Japanese gothic font of the interface
  xscreensaver xsecurelock xss-lock xautolock # the screen-saver daemons and lockers we run under
  dpkg-dev file lintian man-db                # the Debian package: cpack's shlibdeps, its checks
  g++-mingw-w64-x86-64 libz-mingw-w64-dev     # the Windows build...
  wine wine64                                 # ...run under Wine
  libwayland-dev libwayland-bin wayland-protocols  # the Wayland saver
  sway swayidle grim qt6-wayland              # ...tested under a headless sway
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
