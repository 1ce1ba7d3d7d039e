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
else
  # Rebuilds what changed, with its progress; an up-to-date game starts without build chatter.
  set +o pipefail
  cmake --build "$build" --parallel "$(nproc)" --target parkgame 2>&1 |
    { grep -vE '^\[0/[0-9]+\] Re-checking globbed directories|^ninja: no work to do' || true; } >&2
  built=${PIPESTATUS[0]}
  set -o pipefail
  [ "$built" -eq 0 ] || exit "$built"
fi
exec "$build/parkgame" "$@"
