#!/usr/bin/env bash
# The game in a real window beside a peer program, as a player's machine runs
# them: each on its own Xvfb display with Mesa's software OpenGL, both at once for
# the same wall time, measured by GNU time. Prints CPU seconds and peak resident
# memory of both against the goal (at most the peer's).
#   bench/peer_window.sh [BUILD_DIR] [SECONDS]
set -u
BUILD=${1:-build}
SECONDS_RUN=${2:-20}
PEER=/usr/games/chromium-bsu
GAME="$BUILD/squadline"
for need in Xvfb /usr/bin/time "$PEER" "$GAME"; do
  if ! command -v "$need" >/dev/null 2>&1; then
    echo "peer_window: skipped, $need is missing (tools/install-deps.sh bench installs the tools)"
    exit 0
  fi
done

WORK=$(mktemp -d /tmp/squadline-peer.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# A free display number for each program.
display() {
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      echo "$n"
      return
    fi
  done
}
start_x() {
  local n=$1
  Xvfb ":$n" -screen 0 1024x900x24 -nolisten tcp >"$WORK/xvfb$n.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && return 0
    sleep 0.1
  done
  echo "peer_window: Xvfb :$n did not start" >&2
  return 1
}
ours=$(display)
start_x "$ours" || exit 0
theirs=$(display)
start_x "$theirs" || exit 0

export LIBGL_ALWAYS_SOFTWARE=1
# Ours: the start screen at its natural size; no sound card here, so silent.
DISPLAY=":$ours" /usr/bin/time -v -o "$WORK/ours.time" timeout -s TERM "$SECONDS_RUN" \
  "$GAME" --assets "$BUILD/assets" --scale 1 --data-dir "$WORK/data" >"$WORK/ours.log" 2>&1 &
a=$!
# The peer on its menu, at its default 800 x 600, with a fresh home for its settings.
HOME="$WORK/peer-home" DISPLAY=":$theirs" /usr/bin/time -v -o "$WORK/peer.time" timeout -s TERM "$SECONDS_RUN" \
  "$PEER" >"$WORK/peer.log" 2>&1 &
b=$!
wait "$a" "$b"

cpu() { awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.1f", s }' "$1"; }
rss() { awk -F': ' '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }' "$1"; }
if [ ! -s "$WORK/ours.time" ] || [ ! -s "$WORK/peer.time" ]; then
  echo "peer_window: a run left no figures"
  exit 0
fi
oc=$(cpu "$WORK/ours.time"); om=$(rss "$WORK/ours.time")
pc=$(cpu "$WORK/peer.time"); pm=$(rss "$WORK/peer.time")
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "met" : "NOT met" }'; }
echo "peer_window: ${SECONDS_RUN} s each in a window under Xvfb (Mesa software OpenGL), side by side"
printf "  squadline start screen, --scale 1   CPU %6s s   resident %5s MiB\n" "$oc" "$om"
printf "  chromium-bsu menu, 800 x 600        CPU %6s s   resident %5s MiB\n" "$pc" "$pm"
echo "  goal at most the peer's: CPU $(verdict "$oc" "$pc"), memory $(verdict "$om" "$pm")"
