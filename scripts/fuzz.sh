#!/usr/bin/env bash
# Fuzzes the store's loader and parser for SECONDS (default 60) with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, built with clang into build-fuzz/. Starts from the valid files
# in fuzz/corpus; new inputs it finds go to build-fuzz/corpus, crashes to build-fuzz/.
# Not part of CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
case $seconds in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
bash "$root/scripts/setup.sh"
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed"; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "fuzz: installing clang and its runtime (libFuzzer)"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev >/dev/null
fi
build=$root/build-fuzz
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DPARKGAME_BUILD_FUZZ=ON -DPARKGAME_SANITIZE=ON -DPARKGAME_BUILD_TESTS=OFF -DPARKGAME_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target parkgame_fuzz_store
mkdir -p "$build/corpus"
cd "$build"
exec ./parkgame_fuzz_store -max_total_time="$seconds" -max_len=65536 -timeout=10 corpus "$root/fuzz/corpus"
