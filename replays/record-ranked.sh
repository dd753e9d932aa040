#!/usr/bin/env bash
# Records the honest ranked corpus that replays/ranked/corpus.txt lists, the way a
# player's game does: a ranking server of its own for each run (its frame limit
# from the list), the game started with --level 0 --rank-server URL --autoplay
# takes a ticket, plays the daily challenge and sends the run, which that server
# must verify. A run goes up no sooner than it takes to play, so this takes as
# long as the longest run (the runs record side by side). The replays and
# replays/ranked/runs.txt (each run's day, frame limit and score) replace the
# old ones only when every run was verified.
# Usage: replays/record-ranked.sh [BUILD_DIR] (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
game="$build/squadline"
server="$build/squadline-rank"
verify="$build/squadline-verify"
for p in "$game" "$server" "$verify"; do
  [ -x "$p" ] || { echo "replays: build the game and the server first (make build)"; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
echo "a secret for recording the corpus" >"$work/secret"

names=()
while read -r name seed minutes player options what; do
  case "$name" in '' | '#'*) continue ;; esac
  names+=("$name")
  echo "$seed $minutes $player $options $what" >"$work/$name.entry"
  "$server" --port 0 --db "$work/$name.db" --secret-file "$work/secret" --verifiers 1 \
    --assets "$build/assets" --max-run-minutes "$minutes" >"$work/$name.server" 2>&1 &
  pids+=($!)
done <replays/ranked/corpus.txt

fail=0
for name in "${names[@]}"; do
  read -r seed minutes player options what <"$work/$name.entry"
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/$name.server")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$work/$name.server"; echo "replays: the server for $name did not start"; exit 1; }
  args=(--headless --assets "$build/assets" --data-dir "$work/data-$name" --level 0 --seed "$seed"
    "--autoplay=$player" --name "corpus-$name" --rank-server "http://127.0.0.1:$port")
  [ "$options" = - ] || args+=($options)
  "$game" "${args[@]}" >"$work/$name.out" 2>"$work/$name.log" &
  pids+=($!)
  echo "$!" >"$work/$name.pid"
done

: >"$work/runs.txt"
for name in "${names[@]}"; do
  read -r seed minutes player options what <"$work/$name.entry"
  if ! wait "$(cat "$work/$name.pid")"; then
    cat "$work/$name.out" "$work/$name.log" | tail -n 20
    echo "replays: ranked run $name was not verified"
    fail=1
    continue
  fi
  result=$(head -n 1 "$work/$name.out")
  ranked=$(grep '^{"ranked"' "$work/$name.out")
  day=$(sed -n 's/.*"day":\([0-9]*\).*/\1/p' <<<"$ranked")
  score=$(sed -n 's/.*"score":\([0-9]*\).*/\1/p' <<<"$result")
  frames=$(sed -n 's/.*"frames":\([0-9]*\).*/\1/p' <<<"$result")
  deaths=$(sed -n 's/.*"deaths":\([0-9]*\).*/\1/p' <<<"$result")
  limit=$((minutes * 3600))
  ok=1
  for w in $what; do
    case "$w" in
      fall) [ "$deaths" -ge 1 ] && [ "$frames" -lt "$limit" ] || ok=0 ;;
      revive) [ "$deaths" -ge 2 ] || ok=0 ;;
      giveup) [ "$deaths" -eq 1 ] || ok=0 ;;
      limit) [ "$frames" -ge "$limit" ] || ok=0 ;;
      away) ;; # the trip is in the replay: the corpus test finds it there
    esac
  done
  if [ "$ok" != 1 ]; then
    echo "$result"
    echo "replays: ranked run $name (seed $seed) does not show '$what'; choose another seed in replays/ranked/corpus.txt"
    fail=1
    continue
  fi
  rep="$work/data-$name/ranked-run.rep"
  if ! "$verify" --assets "$build/assets" --check "$rep" --score "$score" --day "$day" --frame-limit "$limit" \
    >"$work/$name.verify" 2>&1; then
    cat "$work/$name.verify"
    echo "replays: ranked run $name does not verify after recording"
    fail=1
    continue
  fi
  cp "$rep" "$work/$name.rep"
  echo "$name $day $limit $score" >>"$work/runs.txt"
  echo "replays: ranked run $name recorded: day $day, $(cat "$work/$name.verify")"
done
[ "$fail" = 0 ] || exit 1
rm -f replays/ranked/*.rep
for name in "${names[@]}"; do cp "$work/$name.rep" "replays/ranked/$name.rep"; done
{
  echo "# Written by replays/record-ranked.sh: name, the day it counts for, its frame limit, its score."
  cat "$work/runs.txt"
} >replays/ranked/runs.txt
