#!/bin/bash
# The browser build's libraries, from Debian's own source packages, built with Debian's
# emscripten into one static prefix (-O2 -ffp-contract=off). emscripten's ports
# (-sUSE_SDL=2 ...) download their sources and cannot be used here.
#   SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, FreeType, libpng, zlib, libjpeg-turbo and
#   RapidJSON: the versions Debian's desktop packages have, so both builds run the same code.
# `tools/install-deps.sh web` installs emscripten and adds the deb-src entry this needs.
#
# Re-runnable: a package is rebuilt only when its source version, its flags or the
# compiler changed (a stamp per package); a second run takes about a second.
#   tools/web/deps.sh [DIR]   # DIR: default build-web-deps (sources/, build/, prefix/)
#   FORCE=1 tools/web/deps.sh # rebuild every package
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DIR=$(realpath -m "${1:-$ROOT/build-web-deps}")
PREFIX=$DIR/prefix
SRC=$DIR/sources
WORK=$DIR/build
JOBS=${JOBS:-$(nproc)}
FORCE=${FORCE:-0}
OPT_FLAGS="-O2 -ffp-contract=off"

log() { printf '[web-deps] %s\n' "$*" >&2; }
die() { printf '[web-deps] error: %s\n' "$*" >&2; exit 1; }

command -v emcmake >/dev/null || die "no emscripten (run: tools/install-deps.sh web)"
command -v apt-get >/dev/null || die "needs Debian's apt-get for the source packages"
# emscripten's optimiser at -O1 and above needs node's acorn.
export NODE_PATH=/usr/share/nodejs
[ -f /usr/share/nodejs/acorn/package.json ] || die "node-acorn is missing (run: tools/install-deps.sh web)"
mkdir -p "$SRC" "$WORK" "$PREFIX"

# Each source package is unpacked (with Debian's patches applied) once; the name of its
# folder is remembered in $SRC/<package>.dir so later runs need no apt at all.
srcdir_of() { # package -> unpacked source folder (fetched on first use)
    local pkg=$1 rec="$SRC/$1.dir"
    if [ -f "$rec" ] && [ -d "$SRC/$(cat "$rec")" ]; then
        echo "$SRC/$(cat "$rec")"
        return
    fi
    log "apt-get source $pkg"
    local before after
    before=$(cd "$SRC" && ls -d */ 2>/dev/null | sort)
    (cd "$SRC" && apt-get source -qq "$pkg" >"$SRC/$pkg.fetch.log" 2>&1) ||
        die "apt-get source $pkg failed (see $SRC/$pkg.fetch.log; tools/install-deps.sh web adds the deb-src entry)"
    after=$(cd "$SRC" && ls -d */ 2>/dev/null | sort)
    local dir
    dir=$(comm -13 <(echo "$before") <(echo "$after") | head -1 | tr -d /)
    if [ -z "$dir" ]; then # already unpacked earlier without a record
        dir=$(sed -n -e "s/.*extracting $pkg in \(.*\)$/\1/p" \
            -e "s/.*already unpacked source in \(.*\)$/\1/p" "$SRC/$pkg.fetch.log" | head -1)
    fi
    [ -n "$dir" ] && [ -d "$SRC/$dir" ] || die "cannot tell where $pkg was unpacked"
    echo "$dir" > "$rec"
    echo "$SRC/$dir"
}

# ---------------------------------------------------------------------------------------
# Builds. Common to all: static, Release with our own -O2 (CMake's Release means -O3),
# no fused multiply-adds (the game's own code is built the same way; library maths that
# reaches the simulation must give the same bits as the desktop build), and finding only
# what is in $PREFIX (never the host's libraries or .pc files).
# The flags go in CMAKE_C_FLAGS, not _RELEASE: libjpeg-turbo rewrites -O2 there into -O3.
# The emulator for try_run: emcmake's default passes node --experimental-wasm-threads,
# which node 20 rejects (exit 9), and CMake then records 9 as sizeof(size_t).
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$PREFIX/share/pkgconfig
export PKG_CONFIG_PATH=
COMMON=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_C_FLAGS=$OPT_FLAGS"
    "-DCMAKE_CXX_FLAGS=$OPT_FLAGS"
    -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG
    -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG
    -DCMAKE_INSTALL_PREFIX="$PREFIX"
    -DCMAKE_INSTALL_LIBDIR=lib
    -DCMAKE_PREFIX_PATH="$PREFIX"
    -DCMAKE_FIND_ROOT_PATH="$PREFIX"
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"
    -Wno-dev
)

# A package is (re)built when its stamp differs: source folder, flags and compiler.
# Sets $dir (its sources) and $b (its build folder) for the caller.
stale() { # package, then everything that shapes its build
    local pkg=$1
    shift
    dir=$(srcdir_of "$pkg")
    b="$WORK/$pkg"
    want=$(printf '%s\n' "$(basename "$dir")" "$OPT_FLAGS" "${COMMON[@]}" "$@" "$(emcc --version | head -1)" |
        sha256sum | cut -c1-16)
    if [ "$FORCE" != 1 ] && [ -f "$WORK/$pkg.stamp" ] && [ "$(cat "$WORK/$pkg.stamp")" = "$want" ]; then
        log "$pkg: up to date"
        return 1
    fi
    rm -rf "$b" "$WORK/$pkg.stamp"
    t0=$SECONDS
    log "$pkg: building $(basename "$dir")"
}
done_pkg() {
    echo "$want" > "$WORK/$1.stamp"
    log "$1: done in $((SECONDS - t0)) s"
}
run_step() { # package, step name, command...
    local pkg=$1 step=$2
    shift 2
    "$@" >"$WORK/$pkg.$step.log" 2>&1 || die "$pkg: $step failed (see $WORK/$pkg.$step.log)"
}

build_pkg() { # package, then its own cmake options
    local pkg=$1
    shift
    stale "$pkg" "$@" || return 0
    run_step "$pkg" configure emcmake cmake -S "$dir" -B "$b" "${COMMON[@]}" "$@"
    run_step "$pkg" build cmake --build "$b" -j "$JOBS"
    run_step "$pkg" install cmake --install "$b"
    done_pkg "$pkg"
}

T0=$SECONDS

# zlib 1.2.13: for libpng and FreeType. Its own configure, out of tree: Debian's dfsg
# source drops win32/, which its CMakeLists needs, and that CMakeLists also renames
# zconf.h inside the source tree. --static: libz.a only.
if stale zlib configure-static; then
    mkdir -p "$b"
    run_step zlib configure env -C "$b" CFLAGS="$OPT_FLAGS" emconfigure "$dir/configure" --static --prefix="$PREFIX"
    run_step zlib build emmake make -C "$b" -j "$JOBS" libz.a
    run_step zlib install emmake make -C "$b" install
    done_pkg zlib
fi

# libpng 1.6.39: static only; no tools or tests (they want a shared libpng);
# PNG_HARDWARE_OPTIMIZATIONS off: no SIMD in wasm32 (there is no wasm code path).
build_pkg libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF -DZLIB_ROOT="$PREFIX"

# libjpeg-turbo 2.1.5: the backgrounds are JPEG. No SIMD (x86/ARM assembly only), no
# TurboJPEG API (SDL2_image uses the libjpeg API), static only. Its install takes a
# relative LIBDIR as relative to the build's parent, hence the full path. Its cjpeg/djpeg
# .js tools are built and installed all the same (no switch in 2.1.5): harmless.
build_pkg libjpeg-turbo -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DWITH_ARITH_ENC=OFF

# FreeType 2.12.1: our fonts are plain TrueType/CFF collections (.ttc), so no bzip2, PNG
# (colour emoji), HarfBuzz or Brotli (WOFF2). zlib stays, the one above: with zlib
# "disabled" its gzip module still compiles its own inflate copy with public names, and
# the link then fails on duplicate zlib symbols beside libpng's libz.
build_pkg freetype -DFT_DISABLE_ZLIB=FALSE -DFT_REQUIRE_ZLIB=TRUE -DZLIB_ROOT="$PREFIX" \
    -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

# SDL2 2.26.5: its emscripten backends (video over WebGL, Web Audio, html5 input, the
# gamepad API, IDBFS-friendly SDL_GetPrefPath). No threads: the game's only thread is
# the ranking client's, which the browser build replaces by emscripten_fetch, and a
# -pthread build would need SharedArrayBuffer (cross-origin isolation headers).
# SDL_TEST off (its test library wants more), no shared library (none in wasm).
build_pkg libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF

# SDL2_image 2.6.3: PNG through libpng and JPEG through libjpeg-turbo, the same decoders
# as the desktop build (pixel-identical pictures and screenshots); stb backend off;
# every other format off (we ship none, and they only grow the .wasm).
build_pkg libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG_SAVE=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DZLIB_ROOT="$PREFIX"

# SDL2_ttf 2.20.1: over the FreeType above; no HarfBuzz (Debian's dfsg source carries no
# vendored copies), no sample programs.
build_pkg libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF

# SDL2_mixer 2.6.2: every sound we ship is MP3, decoded by the bundled dr_mp3 (no
# libmpg123 needed); WAVE stays (built in, free). OGG through the bundled stb_vorbis
# costs ~40 KB and keeps Mix_Init(MIX_INIT_OGG) true as on the desktop. No FLAC, MOD,
# MIDI, Opus or external command player.
build_pkg libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF

# SDL2_image, _ttf and _mixer write a .pc file for a shared build only, and the game finds
# them with pkg-config; CMake's pkg_check_modules links a target with the plain --libs, so
# each static archive's own dependencies go into Libs. The archives are named by path:
# emcc turns a plain -lSDL2_mixer into its own SDL2_mixer port (a download, which fails).
write_pc() { # name, cmake package folder, libs
    local name=$1 ver
    ver=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)").*/\1/p' "$PREFIX/lib/cmake/$2/$2ConfigVersion.cmake" 2>/dev/null |
        head -1)
    [ -n "$ver" ] || die "no version for $name in $PREFIX/lib/cmake/$2"
    cat > "$PREFIX/lib/pkgconfig/$name.pc.tmp" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name, static, for emscripten (written by deps.sh)
Version: $ver
Requires: sdl2
Libs: $3
Cflags: -I\${includedir}/SDL2
EOF
    mv "$PREFIX/lib/pkgconfig/$name.pc.tmp" "$PREFIX/lib/pkgconfig/$name.pc"
}
write_pc SDL2_image SDL2_image '${libdir}/libSDL2_image.a ${libdir}/libpng16.a ${libdir}/libjpeg.a ${libdir}/libz.a'
write_pc SDL2_ttf SDL2_ttf '${libdir}/libSDL2_ttf.a ${libdir}/libfreetype.a ${libdir}/libz.a'
write_pc SDL2_mixer SDL2_mixer '${libdir}/libSDL2_mixer.a'

# RapidJSON 1.1.0: headers only, but the game finds it with find_package(RapidJSON), and
# the host's /usr/include must never be on a wasm include path. No docs, examples or
# tests (they want gtest and doxygen).
build_pkg rapidjson -DRAPIDJSON_BUILD_DOC=OFF -DRAPIDJSON_BUILD_EXAMPLES=OFF -DRAPIDJSON_BUILD_TESTS=OFF \
    -DRAPIDJSON_BUILD_THIRDPARTY_GTEST=OFF -DCMAKE_INSTALL_DIR="$PREFIX/lib/cmake/RapidJSON"

log "prefix $PREFIX ready ($((SECONDS - T0)) s)"
