#!/usr/bin/env bash
# Builds the libFuzzer targets with CMake and clang and runs each from the
# committed seeds with a fixed seed and a fixed number of runs, so a run repeats.
#   tests/fuzz/run.sh [RUNS]   (default 20000 per target; FUZZ_BUILD sets the build dir,
#                               FUZZ_SEED the libFuzzer seed)
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-20000}
SEED=${FUZZ_SEED:-1}
CXX=${FUZZ_CXX:-$(command -v clang++ || true)}
if [ -z "$CXX" ]; then
  echo "fuzz: no clang++ found (make test installs it)" >&2
  exit 1
fi
OUT=${FUZZ_BUILD:-build-fuzz}
cmake -S tests/fuzz -B "$OUT" -G Ninja -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$OUT" -j "${JOBS:-4}"
export UBSAN_OPTIONS="suppressions=$PWD/tests/fuzz/ubsan.supp:print_stacktrace=1:halt_on_error=1"
status=0
for target in fuzz_record fuzz_tables fuzz_schedule fuzz_store fuzz_ranktext fuzz_rankjson fuzz_runupload \
    fuzz_replay; do
  echo "== $target"
  # A fresh copy of the seeds each time: units found by an earlier run never
  # change what this one does.
  corpus="$OUT/corpus-$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  [ -d "tests/fuzz/seeds/$target" ] && cp "tests/fuzz/seeds/$target"/* "$corpus"/
  if ! "$OUT/$target" -seed="$SEED" -runs="$RUNS" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$OUT/$target-" "$corpus" 2>"$OUT/$target.log"; then
    echo "fuzz: $target failed; see $OUT/$target.log"
    tail -40 "$OUT/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$OUT/$target.log" || true
  fi
done
exit $status
