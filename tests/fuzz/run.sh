#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#   tests/fuzz/run.sh [SECONDS]    (default 20 per target; FUZZ_BUILD sets the build dir)
# Targets compile straight from the sources they test, so they do not depend on
# the rest of the engine building.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_EACH=${1:-20}
CXX=${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || true)}
if [ -z "$CXX" ]; then
  echo "fuzz: no clang++ found, skipping"
  exit 0
fi
OUT=${FUZZ_BUILD:-build-fuzz}
mkdir -p "$OUT"
SOURCES=(engine/base/Log.cpp engine/platform/FileUtils.cpp engine/platform/KeyValueStore.cpp
         engine/platform/Language.cpp engine/platform/Clock.cpp engine/json/JsonValue.cpp engine/json/JsonDoc.cpp
         game/data/GameData.cpp game/data/Globals.cpp game/record/SaveData.cpp game/record/RecordHooks.cpp
         game/analytics/Umeng.cpp game/analytics/AnalyticsSink.cpp)
FLAGS=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fsanitize-recover=pointer-overflow -I. -Igame -Wall -Wextra)
export UBSAN_OPTIONS="suppressions=$PWD/tests/fuzz/ubsan.supp:print_stacktrace=1:halt_on_error=1"
status=0
for target in fuzz_record fuzz_tables fuzz_schedule fuzz_store; do
  echo "== $target"
  "$CXX" "${FLAGS[@]}" "tests/fuzz/$target.cpp" "${SOURCES[@]}" -o "$OUT/$target"
  corpus="$OUT/corpus-$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz/seeds/$target" ] && seeds=("tests/fuzz/seeds/$target")
  if ! "$OUT/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$OUT/$target-" "$corpus" "${seeds[@]}" 2>"$OUT/$target.log"; then
    echo "fuzz: $target failed; see $OUT/$target.log"
    tail -40 "$OUT/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$OUT/$target.log" || true
  fi
done
exit $status
