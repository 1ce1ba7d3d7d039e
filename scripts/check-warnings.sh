#!/usr/bin/env bash
# Builds everything (warnings are errors) with g++ in Debug, RelWithDebInfo and Release and with
# clang++, each into its own build-warnings-<name>/ folder; installs clang if it is missing.
# Takes a full build per configuration, so CI does not run it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "warnings: installing clang"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang >/dev/null
fi
configs=("gcc-debug g++ Debug" "gcc-relwithdebinfo g++ RelWithDebInfo" "gcc-release g++ Release"
         "clang-relwithdebinfo clang++ RelWithDebInfo")
failed=()
for config in "${configs[@]}"; do
  read -r name cxx type <<<"$config"
  build=$root/build-warnings-$name
  echo "warnings: $name ($cxx, $type)"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE="$type" >/dev/null
  fi
  if ! cmake --build "$build" --parallel "$(nproc)" -- --quiet >"$build/warnings.log" 2>&1; then
    failed+=("$name")
    grep -E "error|warning" "$build/warnings.log" | head -n 40
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "warnings: failed in ${failed[*]} (full logs in build-warnings-*/warnings.log)"
  exit 1
fi
echo "warnings: none in any configuration"
