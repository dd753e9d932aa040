#!/usr/bin/env bash
# A replay plays bit for bit in the browser build too: the committed corpus verifies
# under the web build's node program, battles recorded natively verify there and the
# other way round, and the built-in player prints the same results line in both.
# Usage: tools/web/replay-check-wasm.sh [NATIVE_BUILD] [WEB_OBJ] (default build/ and build-web-obj/)
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build}
obj=${2:-build-web-obj}
assets="$native/assets"
node_js="$obj/squadline.js"
[ -x "$native/squadline" ] || { echo "replay-check-wasm: build the game first (make build)"; exit 1; }
[ -f "$node_js" ] || { echo "replay-check-wasm: build the web build first (make web)"; exit 1; }
# node 20 runs this emscripten's output only without its own fetch.
wasm() { node --no-experimental-fetch "$node_js" "$@"; }
native() { "$native/squadline" "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
for rep in replays/*.rep; do
  cp "$rep" "$work/corpus.rep"
  [ -e "$rep.states" ] && cp "$rep.states" "$work/corpus.rep.states"
  if wasm --headless --assets "$assets" --input "$work/corpus.rep" --verify >"$work/log" 2>&1; then
    echo "replay-check-wasm: $rep verifies under wasm"
  else
    cat "$work/log"
    echo "replay-check-wasm: $rep does NOT verify under wasm"
    fail=1
  fi
  rm -f "$work/corpus.rep" "$work/corpus.rep.states"
done
# level 1 (a new record, its tutorial), a boss level, the endless mode, each way.
for run in "1 21 2400" "4 22 4800" "0 23 3600"; do
  read -r level seed frames <<<"$run"
  for pair in native:wasm wasm:native; do
    rec=${pair%%:*}
    play=${pair##*:}
    file="$work/level$level-$rec.rep"
    "$rec" --headless --assets "$assets" --data-dir "$work/data-$level-$rec" --seed "$seed" --level "$level" \
      --frames "$frames" --autoplay=strong --record "$file" >"$work/log" 2>&1 ||
      { cat "$work/log"; echo "replay-check-wasm: recording level $level with $rec failed"; fail=1; continue; }
    if "$play" --headless --assets "$assets" --input "$file" --verify >"$work/log" 2>&1; then
      echo "replay-check-wasm: level $level recorded by $rec verifies under $play ($frames frames)"
    else
      cat "$work/log"
      echo "replay-check-wasm: level $level recorded by $rec does NOT verify under $play"
      fail=1
    fi
  done
done
# The built-in player's results line, a battle played to its end.
for run in "1 1" "3 5" "0 7"; do
  read -r level seed <<<"$run"
  args=(--headless --assets "$assets" --level "$level" --seed "$seed" --autoplay=strong)
  [ "$level" = 0 ] && args+=(--frames 3600)
  a=$(native "${args[@]}" --data-dir "$work/n$level" 2>/dev/null | grep '^{' || true)
  b=$(wasm "${args[@]}" --data-dir "$work/w$level" 2>/dev/null | grep '^{' || true)
  if [ -n "$a" ] && [ "$a" = "$b" ]; then
    echo "replay-check-wasm: level $level seed $seed: the same results line ($a)"
  else
    echo "replay-check-wasm: level $level seed $seed: native '$a' but wasm '$b'"
    fail=1
  fi
done
exit $fail
