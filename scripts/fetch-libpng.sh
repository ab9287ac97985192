#!/usr/bin/env bash
# Unpacks Debian's libpng source package into the folder given (once): the Windows build compiles
# it with MinGW, since Debian ships no libpng for MinGW. Needs the deb-src entry that deps.sh adds.
set -euo pipefail
dest=$1
if compgen -G "$dest/libpng1.6-*/png.h" >/dev/null; then exit 0; fi
mkdir -p "$dest"
cd "$dest"
apt-get source --only-source libpng1.6 >/dev/null 2>&1 || {
  echo "fetch-libpng: apt-get source libpng1.6 failed (is the deb-src entry there?)" >&2
  exit 1
}
