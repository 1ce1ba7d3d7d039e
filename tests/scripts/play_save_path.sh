#!/usr/bin/env bash
# scripts/play.sh runs the game from the caller's directory: a relative --save names a file
# there, not in the checkout. Arguments: the checkout and a configured build directory.
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/here"
cd "$work/here"
if ! PARKGAME_BUILD_DIR=$build PARKGAME_PLAY_NO_BUILD=1 bash "$src/scripts/play.sh" --seconds 2 --save saves/rel.kv >"$work/out" 2>&1; then
  cat "$work/out"
  exit 1
fi
if [ ! -f "$work/here/saves/rel.kv" ]; then
  echo "no save at $work/here/saves/rel.kv"
  cat "$work/out"
  exit 1
fi
if [ -e "$src/saves/rel.kv" ]; then
  echo "the save went into the checkout"
  exit 1
fi
grep -q "save $PWD/saves/rel.kv\|save saves/rel.kv" "$work/out"
