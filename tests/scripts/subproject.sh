#!/usr/bin/env bash
# The project builds as a subproject of another CMake build (add_subdirectory): its paths come
# from its own source directory, not the outer build's. Arguments: the checkout and the C++
# compiler. Configures an outer project around it and compiles one file of each layer.
set -euo pipefail
src=$1
cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/outer"
cat >"$work/outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(outer LANGUAGES CXX)
add_subdirectory("$src" parkgame)
CMAKE
cmake -S "$work/outer" -B "$work/build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug \
  -DPARKGAME_BUILD_TESTS=OFF -DPARKGAME_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
objects=(parkgame/CMakeFiles/engine.dir/engine/Log.cpp.o parkgame/CMakeFiles/parkgame.dir/app/main.cpp.o)
ninja -C "$work/build" "${objects[@]}" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
