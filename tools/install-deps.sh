#!/usr/bin/env bash
# Installs the Debian packages a goal needs, when any is missing. As root it calls
# apt-get; otherwise it prints the one command to run.
#   tools/install-deps.sh [run|test|bench|curve]
#     run    building and playing (the game, the asset build, the hosts)
#     test   run + GoogleTest and clang with its sanitizer runtimes (fuzzing)
#     bench  run + Google Benchmark, and for the window side by side with a peer
#            program: Xvfb, Mesa's software OpenGL, GNU time and the peer
#     curve  run + matplotlib (the difficulty curve's chart)
set -eu
GOAL=${1:-run}
PACKAGES=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  rapidjson-dev libcurl4-openssl-dev
  librsvg2-dev libcairo2-dev libpng-dev lame fonts-wqy-microhei fonts-noto-cjk python3
  libcpp-httplib-dev libsqlite3-dev libhiredis-dev libssl-dev libseccomp-dev redis-server openjdk-17-jdk-headless
)
case "$GOAL" in
  run) ;;
  test) PACKAGES+=(libgtest-dev libgmock-dev clang) ;;
  bench) PACKAGES+=(libbenchmark-dev xvfb libgl1-mesa-dri time chromium-bsu) ;;
  curve) PACKAGES+=(python3-matplotlib) ;;
  *) echo "install-deps: unknown goal '$GOAL' (run, test, bench or curve)" >&2; exit 2 ;;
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

# shellcheck disable=SC2046
install $(missing_of "${PACKAGES[@]}")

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
