#!/usr/bin/env bash
# Runs the scripted player headless for [hours] simulated hours under [seeds] seeds (1..seeds),
# all at once, each from an empty store of its own. Fails when a run crashes or ends with a
# non-zero status, prints an error line (a broken frame check among them), reports a frame that
# broke an invariant, or goes two simulated hours without buying a segment or finishing a boat
# level. Not part of CI: a day of simulated play takes a while.
#   scripts/soak.sh [hours, default 24] [seeds, default 3]
# PARKGAME_BUILD_DIR names the build folder (default build/); the logs stay in a temporary folder.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hours=${1:-24}
seeds=${2:-3}
if ! [[ $hours =~ ^[0-9]+([.][0-9]+)?$ ]] || ! [[ $seeds =~ ^[1-9][0-9]*$ ]] || [ $# -gt 2 ]; then
  echo "usage: scripts/soak.sh [hours] [seeds]" >&2
  exit 2
fi
build=${PARKGAME_BUILD_DIR:-$root/build}
if [ "${PARKGAME_PLAY_NO_BUILD:-0}" != 1 ] || [ ! -x "$build/parkgame" ]; then
  PARKGAME_BUILD_DIR=$build bash "$root/scripts/build.sh" parkgame >/dev/null || exit 1
fi
seconds=$(awk -v h="$hours" 'BEGIN { printf "%.0f", h * 3600 }')
stall_seconds=7200  # a run with no segment bought and no boat level finished for this long is stuck
work=$(mktemp -d "${TMPDIR:-/tmp}/parkgame-soak-XXXXXX")
echo "soak: $hours simulated hours under $seeds seeds; logs in $work"
start=$(date +%s)
pids=()
for seed in $(seq 1 "$seeds"); do
  "$build/parkgame" --autoplay --seconds "$seconds" --seed "$seed" --save "$work/seed-$seed.kv" \
    >"$work/seed-$seed.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  seed=$((i + 1))
  log=$work/seed-$seed.log
  wait "${pids[$i]}"
  status=$?
  errors=$(grep -c '\] error: ' "$log")
  broken=$(sed -nE 's/^checks: ([0-9]+) frames broke an invariant$/\1/p' "$log")
  summary=$(grep -E '^economy: (segment|boat level)' "$log" | tail -1)
  # A player that stops getting anywhere is stuck: the boat levels come every few minutes.
  last=$(sed -nE 's/^economy: (segment|boat level) [0-9]+ (bought|finished) at ([0-9.]+) s$/\3/p' "$log" | tail -1)
  stalled=$(awk -v last="${last:-0}" -v end="$seconds" -v most="$stall_seconds" 'BEGIN { print (end - last > most) ? 1 : 0 }')
  if [ "$status" -ne 0 ] || [ "$errors" -ne 0 ] || [ "${broken:-missing}" != 0 ] || [ "$stalled" = 1 ]; then
    failed=1
    echo "soak: seed $seed FAILED: exit status $status, $errors error lines, ${broken:-no} broken frames," \
      "last milestone at ${last:-none} s of $seconds (see $log)"
    grep -m 5 '\] error: ' "$log"
  else
    echo "soak: seed $seed ok; last milestone: ${summary:-none}"
  fi
done
echo "soak: done in $(( $(date +%s) - start )) s of wall clock"
exit $failed
