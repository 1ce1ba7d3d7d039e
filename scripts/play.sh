#!/usr/bin/env bash
# Builds if needed and runs the game headless; extra arguments go to parkgame (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/parkgame "$@"
