#!/usr/bin/env bash
# The browser build beside the native one (make bench runs it when make web has
# built it): each figure is printed beside its goal.
#   bench/web.sh [BUILD_DIR] [WEB_DIR]   (default build/ and build-web/)
#   - the wasm simulation's speed against the native one on the committed replays
#     (verified under both; start-up left out), goal >= 0.7x native;
#   - the drawn frame in headless chromium at 480 x 800 (p50, p99, the loop's steps and
#     drawing, with the GL it has here) against the native software renderer's mean;
#   - the bytes sent before the start screen first accepts a touch, compressed
#     (goal <= 6 MB), and the time until then on loopback (goal <= 2 s);
#   - the wasm heap after long play: endless until the built-in player falls, and an
#     hour (216,000 frames) of the campaign (bounded: no growth from one to the next).
set -u
cd "$(dirname "$0")/.."
BUILD=${1:-build}
WEB=${2:-build-web}
OBJ=$WEB-obj
if [ ! -f "$OBJ/squadline.js" ] || [ ! -f "$WEB/index.html" ]; then
  echo "web bench: skipped, no web build (make web)"
  exit 0
fi
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
wasm() { node --no-experimental-fetch "$OBJ/squadline.js" "$@"; }
native() { "$BUILD/squadline" "$@"; }
assets=(--headless --assets "$BUILD/assets")

# Best of three wall times, in ms.
best_ms() {
  local best="" t0 t1 ms
  for _ in 1 2 3; do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "fail"; return; }
    t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

echo "web: simulation speed, wasm (node $(node --version)) against native, replays verified"
start_n=$(best_ms native "${assets[@]}" --data-dir "$work/s" --level 1 --frames 1)
start_w=$(best_ms wasm "${assets[@]}" --data-dir "$work/s" --level 1 --frames 1)
printf "  %-12s %7s %10s %10s %8s\n" replay frames native_ms wasm_ms speed
tot_n=0 tot_w=0
for rep in replays/*.rep; do
  cp "$rep" "$work/r.rep"
  cp "$rep.states" "$work/r.rep.states"
  frames=$(grep -c '^checkpoint' "$rep.states")
  frames=$((frames * 60))
  n=$(best_ms native "${assets[@]}" --input "$work/r.rep" --verify)
  w=$(best_ms wasm "${assets[@]}" --input "$work/r.rep" --verify)
  [ "$n" = fail ] || [ "$w" = fail ] && { echo "  $rep: a run failed"; continue; }
  n=$((n - start_n)) w=$((w - start_w))
  tot_n=$((tot_n + n)) tot_w=$((tot_w + w))
  printf "  %-12s %7d %10d %10d %7.2fx\n" "$(basename "$rep" .rep)" "$frames" "$n" "$w" "$(echo "$n / $w" | bc -l)"
done
printf "  all replays: wasm at %.2fx native (goal >= 0.7x; start-up %d ms native, %d ms wasm left out)\n" \
  "$(echo "$tot_n / $tot_w" | bc -l)" "$start_n" "$start_w"

# A long run, where the wasm engine's warm-up weighs little: the built-in player in the
# endless mode until it falls (54,001 frames with seed 3).
# A fresh record each time: a record the last run left plays another battle.
long_native() { native "${assets[@]}" --data-dir "$(mktemp -d -p "$work")" --level 0 --autoplay=strong --seed 3 --frames 216000; }
long_wasm() { wasm "${assets[@]}" --data-dir "$(mktemp -d -p "$work")" --level 0 --autoplay=strong --seed 3 --frames 216000; }
n=$(best_ms long_native)
w=$(best_ms long_wasm)
printf "  endless with the built-in player, 54001 frames: native %d ms, wasm %d ms: %.2fx (goal >= 0.7x)\n" \
  "$n" "$w" "$(echo "($n - $start_n) / ($w - $start_w)" | bc -l)"

echo "web: wasm heap after long play (node program)"
# "wasm heap: SIZE bytes, USED in use" -> "SIZE USED"
heap_of() {
  wasm "${assets[@]}" --data-dir "$(mktemp -d -p "$work")" "$@" 2>&1 |
    sed -n 's/^wasm heap: \([0-9]*\) bytes, \([0-9]*\) in use/\1 \2/p'
}
read -r s10 u10 <<<"$(heap_of --level 0 --autoplay=strong --seed 3 --frames 36000)"
read -r send uend <<<"$(heap_of --level 0 --autoplay=strong --seed 3 --frames 216000)"
read -r scamp ucamp <<<"$(heap_of --campaign=strong --seed 3 --frames 216000)"
printf "  endless, 10 min: heap %.1f MB, %.1f MB in use; until the player falls (seed 3): %.1f MB, %.1f MB in use\n" \
  "$(echo "$s10 / 1048576" | bc -l)" "$(echo "$u10 / 1048576" | bc -l)" \
  "$(echo "$send / 1048576" | bc -l)" "$(echo "$uend / 1048576" | bc -l)"
printf "  an hour (216000 frames) of the campaign: heap %.1f MB, %.1f MB in use (goal: bounded; growth %+.1f MB past 10 min of endless)\n" \
  "$(echo "$scamp / 1048576" | bc -l)" "$(echo "$ucamp / 1048576" | bc -l)" "$(echo "($uend - $u10) / 1048576" | bc -l)"

echo "web: the page in headless chromium"
"$BUILD/squadline-rank" --port 0 --db "$work/rank.db" --web "$WEB" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
url="http://$(sed -n 's/.*listening on \([0-9.]*:[0-9]*\).*/\1/p' "$work/server.log")/"
if ! page=$(node bench/web_page.js "$url"); then
  echo "  the page could not be measured"
  exit 0
fi
field() { echo "$page" | sed -n "s/.*\"$1\":\([0-9.e+-]*\).*/\1/p"; }
t0=$(date +%s%N)
native "${assets[@]}" --data-dir "$work/d" --level 1 --autoplay=strong --seed 1 --frames 1200 --draw-all >/dev/null 2>&1
t1=$(date +%s%N)
printf "  drawn frame at 480x800: p50 %.2f ms, p99 %.2f ms over %d frames (software WebGL);" \
  "$(field frameP50)" "$(field frameP99)" "$(field frames)"
printf " native software renderer: mean %.2f ms (level 1, the same player)\n" "$(echo "($t1 - $t0) / 1000000 / 1200" | bc -l)"
printf "  frame to frame in the page: p50 %.1f ms, p99 %.1f ms (60 Hz is 16.7 ms)\n" "$(field gapP50)" "$(field gapP99)"
printf "  bytes before the start screen takes a touch: %.2f MB compressed (goal <= 6 MB), in %d ms on loopback (goal <= 2000 ms)\n" \
  "$(echo "$(field bytesBeforeTouch) / 1000000" | bc -l)" "$(field firstTouchMs)"
printf "  wasm heap in the page after 15 s of level 1: %d MB\n" $(( $(field heap) >> 20 ))
