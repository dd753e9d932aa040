#!/usr/bin/env bash
# make web: the browser build.
#   tools/web/build.sh [NATIVE_BUILD] [OUT]   (default build/ and build-web/)
# The libraries come from tools/web/deps.sh (OUT-deps/), the asset tree from the native
# build's asset step (it must be built), the programs from emcmake (OUT-obj/): the
# node one stays there (OUT-obj/squadline.js), the page's go to OUT with the staged
# page around them (tools/web/stage.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${1:-build}
out=${2:-build-web}
deps=$out-deps
obj=$out-obj
[ -d "$native/assets" ] || { echo "web: build the game first (make build)" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs # emscripten's optimiser needs acorn
JOBS=${JOBS:-$(nproc)} bash tools/web/deps.sh "$deps"
prefix=$(realpath "$deps/prefix")
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
mkdir -p "$out"
if [ ! -f "$obj/build.ninja" ]; then
  emcmake cmake -S . -B "$obj" -G Ninja -C tools/web/web-cache.cmake \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DSQUADLINE_WEB_ASSETS="$(realpath "$native/assets")" -DSQUADLINE_WEB_OUT="$(realpath "$out")" >/dev/null
fi
cmake --build "$obj" -j "${JOBS:-$(nproc)}"
/usr/bin/python3 tools/web/stage.py --assets "$native/assets" --out "$out"
