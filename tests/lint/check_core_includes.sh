#!/usr/bin/env bash
# The core stays free of the platforms: no file in it includes a Qt, X11, xcb, Wayland or Win32
# header, and none a POSIX or Linux system header, except that the implementations of its services
# use their platform's: Win32 in its windows/ folder, POSIX and Linux in its linux/ folder.
# (Not linking them is no proof: the X11 headers sit on the compiler's default include path.)
#
#   check_core_includes.sh <core folder>
set -euo pipefail
core=${1:?usage: check_core_includes.sh core-folder}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
# Qt: <QWidget>, <QtCore/qglobal.h>, <qstring.h>; X11: <X11/...>, <xcb/...>, <GL/glx.h>.
unix_edge="$include"'(Q[A-Za-z0-9_]*(/|>|")|q[a-z0-9_]*\.h|X11/|xcb/|GL/glx|wayland-)'
# Win32: <windows.h> and its family, in any case (Windows file names ignore it).
win32_edge="$include"'(windows|winbase|windef|winuser|wingdi|winnt|winreg|shlobj|shellapi|'
win32_edge+='commctrl|objbase|tchar)\.h'
# POSIX and Linux: <unistd.h>, <sys/...>, <linux/...> and the like.
posix="$include"'(unistd|fcntl|dirent|pthread|signal|poll|dlfcn|pwd|grp|termios|spawn|syslog|'
posix+='sched|semaphore|strings|libgen|glob|fnmatch|ftw|mntent|utime|netdb)\.h|'
posix="$posix$include"'(sys|linux|asm|arpa|netinet|bits)/'

mapfile -t sources < <(find "$core" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \
  -o -name '*.c' -o -name '*.cc' \) | sort)
if [ ${#sources[@]} -eq 0 ]; then
  echo "check_core_includes: no source file in $core" >&2
  exit 1
fi
not_win32=() not_linux=()
for f in "${sources[@]}"; do
  [[ $f == "$core"/windows/* ]] || not_win32+=("$f")
  [[ $f == "$core"/linux/* ]] || not_linux+=("$f")
done
found=$(
  grep -nHE "$unix_edge" "${sources[@]}"
  [ ${#not_win32[@]} -eq 0 ] || grep -nHiE "$win32_edge" "${not_win32[@]}"
  [ ${#not_linux[@]} -eq 0 ] || grep -nHE "$posix" "${not_linux[@]}"
) || true
if [ -n "$found" ]; then
  echo "check_core_includes: the core includes a platform's header:" >&2
  echo "$found" >&2
  exit 1
fi
echo "check_core_includes: ${#sources[@]} files, no Qt, X11, Wayland, Win32 or POSIX header out of place"
