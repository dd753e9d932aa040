#!/usr/bin/env bash
# A replay must play bit for bit whichever compiler built the game: records a few
# battles with the gcc build and verifies them with a clang build, then the other
# way round. Usage: tools/replay-check.sh [GCC_BUILD_DIR] (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
gcc_dir=${1:-build}
clang_dir=${CLANG_BUILD:-build-clang}
assets="$gcc_dir/assets"
[ -x "$gcc_dir/squadline" ] || { echo "replay-check: build the game first (make build)"; exit 1; }

cmake -S . -B "$clang_dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSQUADLINE_TESTS=OFF -DSQUADLINE_BENCH=OFF >/dev/null
cmake --build "$clang_dir" --target squadline -j "${JOBS:-4}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# level 1 (from a new record, with its tutorial), a boss level, the endless mode.
runs=("1 11 2400" "4 12 4800" "0 13 3600")
fail=0
for run in "${runs[@]}"; do
  read -r level seed frames <<<"$run"
  for pair in "$gcc_dir:$clang_dir" "$clang_dir:$gcc_dir"; do
    rec=${pair%%:*}
    play=${pair##*:}
    file="$work/level$level-$(basename "$rec").rep"
    "$rec/squadline" --headless --assets "$assets" --data-dir "$work/data-$level-$(basename "$rec")" \
      --seed "$seed" --level "$level" --frames "$frames" --record "$file" >"$work/log" 2>&1 ||
      { cat "$work/log"; echo "replay-check: recording level $level with $rec failed"; fail=1; continue; }
    if "$play/squadline" --headless --assets "$assets" --input "$file" --verify >"$work/log" 2>&1; then
      echo "replay-check: level $level recorded by $rec verifies under $play ($frames frames)"
    else
      cat "$work/log"
      echo "replay-check: level $level recorded by $rec does NOT verify under $play"
      fail=1
    fi
  done
done
# The committed corpus, recorded by a gcc build, verifies under clang too (from a
# copy, so a mismatch writes its state dumps outside the source tree).
for rep in replays/*.rep; do
  [ -e "$rep" ] || continue
  cp "$rep" "$work/corpus.rep"
  [ -e "$rep.states" ] && cp "$rep.states" "$work/corpus.rep.states"
  if "$clang_dir/squadline" --headless --assets "$assets" --input "$work/corpus.rep" --verify >"$work/log" 2>&1; then
    echo "replay-check: $rep verifies under $clang_dir"
  else
    cat "$work/log"
    echo "replay-check: $rep does NOT verify under $clang_dir (stale? run make replays)"
    fail=1
  fi
  rm -f "$work/corpus.rep" "$work/corpus.rep.states"
done
exit $fail
