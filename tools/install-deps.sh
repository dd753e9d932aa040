#!/usr/bin/env bash
# Installs the Debian packages a goal needs, when any is missing. As root it calls
# apt-get; otherwise it prints the one command to run.
#   tools/install-deps.sh [run|test|bench|curve|web]
#     run    building and playing (the game, the asset build, the desktop host)
#     web    run + the browser build: Debian's emscripten (and node's acorn for its
#            optimiser), the tools that fetch and unpack Debian's source packages
#            (with a deb-src entry for the archive in use, when there is none), and
#            Python's fontTools and PIL (fonts cut to the game's glyphs, the icons)
#     test   run + web + the ranking server's libraries and Redis, a JDK (the JNI
#            bridge), GoogleTest, clang with its sanitizer runtimes (fuzzing), Xvfb and
#            the X tools the window tests use, rsvg-convert (review shots), and for the
#            browser tests Debian's chromium, puppeteer-core from npm and openssl (a
#            certificate for the HTTPS test)
#     bench  run + the server's libraries, Google Benchmark, wrk and nginx (the
#            ranking server's outside load test and its static baseline), and for
#            the window side by side with a peer program: Xvfb, Mesa's software
#            OpenGL, GNU time and the peer
#     curve  run + matplotlib (the difficulty curve's chart)
set -eu
GOAL=${1:-run}
PACKAGES=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  rapidjson-dev libcurl4-openssl-dev
  librsvg2-dev libcairo2-dev libpng-dev lame fonts-wqy-microhei fonts-noto-cjk python3
)
# Playing needs no server and no JDK: the ranking server and the JNI bridge build
# for the tests and benchmarks.
SERVER=(libcpp-httplib-dev libsqlite3-dev libhiredis-dev libssl-dev libseccomp-dev redis-server)
WEB_PACKAGES=(emscripten node-acorn dpkg-dev xz-utils python3-fonttools python3-pil)
case "$GOAL" in
  run) ;;
  web) PACKAGES+=("${WEB_PACKAGES[@]}") ;;
  test) PACKAGES+=("${SERVER[@]}" openjdk-17-jdk-headless libgtest-dev libgmock-dev clang
                   xvfb xdotool x11-apps librsvg2-bin "${WEB_PACKAGES[@]}" chromium openssl) ;;
  bench) PACKAGES+=("${SERVER[@]}" libbenchmark-dev wrk nginx xvfb libgl1-mesa-dri time chromium-bsu) ;;
  curve) PACKAGES+=(python3-matplotlib) ;;
  *) echo "install-deps: unknown goal '$GOAL' (run, test, bench, curve or web)" >&2; exit 2 ;;
esac

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install() {
  [ $# -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: $*"
    export DEBIAN_FRONTEND=noninteractive
    [ -n "${APT_UPDATED:-}" ] || { apt-get update -qq; APT_UPDATED=1; }
    apt-get install -y -qq --no-install-recommends "$@"
  else
    echo "missing packages; run:"
    echo "  sudo apt-get install -y $*"
    exit 1
  fi
}

# The browser build's libraries come from Debian's source packages (tools/web/deps.sh):
# apt-get source needs a deb-src entry for the archive the machine already uses.
have_deb_src() {
  grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -qsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}
# The archive and suite of the first Debian entry (deb822 .sources, or a one-line .list).
debian_archive() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         /(^|\n)Types:[^\n]*deb([ \t\n]|$)/ && /(^|\n)Components:[^\n]*main/ {
           u = ""; s = ""
           for (i = 1; i <= NF; i++) { if ($i ~ /^URIs:/) u = $i; if ($i ~ /^Suites:/) s = $i }
           sub(/^URIs:[ \t]*/, "", u); sub(/^Suites:[ \t]*/, "", s)
           split(u, a, /[ \t]+/); split(s, b, /[ \t]+/)
           if (a[1] ~ /debian\/?$/) { print a[1], b[1]; exit }
         }' "$f"
  done
  grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -E 's/\[[^]]*\]//' | awk '$2 ~ /debian\/?$/ && /main/ { print $2, $3; exit }'
}
add_deb_src() {
  have_deb_src && return 0
  local uri="" suite=""
  read -r uri suite < <(debian_archive | head -1) || true
  if [ -z "$uri" ] || [ -z "$suite" ]; then
    echo "install-deps: no Debian archive entry to add a deb-src entry for" >&2
    exit 1
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing a deb-src entry; as root add one for $uri $suite main and run apt-get update"
    exit 1
  fi
  echo "adding a deb-src entry for $uri $suite (and $suite-updates)"
  cat >/etc/apt/sources.list.d/squadline-src.sources <<EOF
Types: deb-src
URIs: $uri
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get update -qq
  APT_UPDATED=1
}

# shellcheck disable=SC2046
install $(missing_of "${PACKAGES[@]}")
case "$GOAL" in
  web | test) add_deb_src ;;
esac
# npm comes with the machine's node, or else from Debian.
if [ "$GOAL" = test ] && ! command -v npm >/dev/null; then
  install npm
fi

# The sanitizer runtimes come in a package named after clang's major version,
# whichever clang the distribution ships.
if [ "$GOAL" = test ]; then
  major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -1)
  if [ -z "$major" ]; then
    echo "install-deps: cannot tell clang's version" >&2
    exit 1
  fi
  # shellcheck disable=SC2046
  install $(missing_of "libclang-rt-$major-dev")
fi

# The browser tests drive Debian's chromium with puppeteer-core (it brings no browser
# of its own), at the version tests/web/package-lock.json pins.
here=$(cd "$(dirname "$0")/.." && pwd)
if [ "$GOAL" = test ] && [ ! -f "$here/tests/web/node_modules/puppeteer-core/package.json" ]; then
  echo "installing puppeteer-core into tests/web"
  (cd "$here/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
