#!/usr/bin/env bash
# Configures (once) and builds into build/ (or $PARKGAME_BUILD_DIR), showing the build's
# progress. Arguments name the targets to build; without any, everything is built.
# $PARKGAME_CMAKE_ARGS is passed to the first configure (e.g. -DPARKGAME_SANITIZE=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARKGAME_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
  # shellcheck disable=SC2086  # the extra arguments are words on purpose
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${PARKGAME_CMAKE_ARGS:-} >/dev/null
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
