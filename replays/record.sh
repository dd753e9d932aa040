#!/usr/bin/env bash
# Records the replay corpus that replays/corpus.txt lists, with the given build,
# and checks each new file verifies before it replaces the old one.
# Usage: replays/record.sh [BUILD_DIR] (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game="$build/squadline"
[ -x "$game" ] || { echo "replays: build the game first (make build)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
while read -r name level seed frames player what; do
  case "$name" in '' | '#'*) continue ;; esac
  rep="$work/$name.rep"
  args=(--headless --assets "$build/assets" --data-dir "$work/data-$name" --seed "$seed" --level "$level"
    --record "$rep")
  [ "$frames" = 0 ] || args+=(--frames "$frames")
  [ "$player" = - ] || args+=("--autoplay=$player")
  if ! "$game" "${args[@]}" >"$work/log" 2>&1; then
    cat "$work/log"
    echo "replays: recording $name failed"
    fail=1
    continue
  fi
  if [[ "$what" == *sprint* ]] && ! grep -q " sprint=1" "$rep.states"; then
    echo "replays: $name (level $level, seed $seed) never reaches a sprint; choose another seed in replays/corpus.txt"
    fail=1
    continue
  fi
  if ! "$game" --headless --assets "$build/assets" --input "$rep" --verify >"$work/log" 2>&1; then
    cat "$work/log"
    echo "replays: $name does not verify right after recording"
    fail=1
    continue
  fi
  cp "$rep" "$rep.states" replays/
  echo "replays: $name recorded ($(grep -c '^checkpoint' "$rep.states") checkpoints): $(tail -n 1 "$work/log")"
done <replays/corpus.txt
exit $fail
