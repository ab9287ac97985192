#!/usr/bin/env bash
# Fetches Debian's source of libpng (the version the system's libpng-dev is built from) into the
# folder given, once: later runs find it there and fetch nothing. Prints the source folder. The fuzz
# build compiles it with the fuzzers' instrumentation, so PNG data is fuzzed through libpng too; the
# Windows build compiles it with MinGW, for which Debian ships no libpng.
set -euo pipefail
dest=${1:?usage: libpng-source.sh FOLDER}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

find_source() { find "$dest" -mindepth 2 -maxdepth 2 -name png.h -path '*/libpng1.6-*/png.h' -printf '%h\n' | head -n1; }

src=$(find_source)
if [ -z "$src" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  apt_opts=(-o DPkg::Lock::Timeout=600 -q)
  if ! apt-get "${apt_opts[@]}" source --print-uris libpng1.6 >/dev/null 2>&1; then
    # Source packages come from the same Debian mirrors as the binary ones: add a deb-src twin of
    # each Debian entry (both the one-line and the deb822 form), then read the new indexes.
    list=/etc/apt/sources.list.d/hoverkin-deb-src.sources
    {
      for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        # "deb [options] URI suite components..." becomes one deb822 stanza.
        awk '$1 == "deb" && /debian/ {
               i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
               printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
               for (j = i + 2; j <= NF; j++) printf " %s", $j
               printf "\n\n" }' "$f"
      done
      for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$list" ] || continue
        # Stanzas are separated by blank lines; a Debian one of type deb gets a deb-src copy.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*deb/ && /debian/ && !/(^|\n)Types:[^\n]*deb-src/ {
               sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f"
      done
    } | $sudo tee "$list.new" >/dev/null
    $sudo mv "$list.new" "$list"
    $sudo apt-get "${apt_opts[@]}" update >/dev/null
  fi
  # The newest version first; a mirror that lists a version but no longer serves its files (a
  # security mirror behind its index) falls back to the next one listed.
  fetched=""
  for v in "" $(apt-cache showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -rV); do
    if (cd "$dest" && apt-get "${apt_opts[@]}" source "libpng1.6${v:+=$v}" >/dev/null 2>&1); then
      fetched=yes
      break
    fi
  done
  [ -n "$fetched" ] || { echo "libpng-source.sh: apt-get source libpng1.6 failed" >&2; exit 1; }
  src=$(find_source)
  [ -n "$src" ] || { echo "libpng-source.sh: no libpng source in $dest" >&2; exit 1; }
fi
echo "$src"
