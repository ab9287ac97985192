# Sourced by the scripts: how many jobs run at once, how a build tree is configured and built.
#
# HOVERKIN_JOBS limits every build and every test run of the scripts (default: all processors).

HOVERKIN_JOBS=${HOVERKIN_JOBS:-$(nproc)}
case $HOVERKIN_JOBS in
  '' | *[!0-9]* | 0)
    echo "HOVERKIN_JOBS must be a positive number, not '$HOVERKIN_JOBS'" >&2
    exit 2
    ;;
esac

# configure DIR [cmake arguments...]: a Ninja tree in DIR whose warnings are errors; ccache, where
# a developer has it, makes rebuilds of other checkouts cheap (CI does without).
configure() {
  local dir=$1
  shift
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "${launcher[@]}" "$@" >/dev/null
}

# build DIR [cmake --build arguments...]
build() {
  local dir=$1
  shift
  cmake --build "$dir" -j "$HOVERKIN_JOBS" "$@"
}
