#!/usr/bin/env bash
# Builds the game if needed (only the game: the tests are not compiled) and runs it headless
# from the directory it was started in, so a relative --save path means a file there.
# Extra arguments go to parkgame (see --help). PARKGAME_BUILD_DIR names another build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARKGAME_BUILD_DIR:-$root/build}
if [ "${PARKGAME_PLAY_NO_BUILD:-0}" = 1 ]; then
  :  # the caller built it (the scripts' own tests, which must not rebuild a build folder)
elif [ ! -x "$build/parkgame" ]; then
  echo "play: building the game into $build first, on $(nproc) cores (the first build takes about" \
       "10 minutes on one core, 2 to 3 on four; later runs rebuild only what changed)" >&2
  PARKGAME_BUILD_DIR=$build bash "$root/scripts/build.sh" parkgame >&2
elif ! cmake --build "$build" --target parkgame -- -n 2>/dev/null | grep -q "no work to do"; then
  echo "play: rebuilding the game after changes" >&2
  PARKGAME_BUILD_DIR=$build bash "$root/scripts/build.sh" parkgame >&2
fi
exec "$build/parkgame" "$@"
