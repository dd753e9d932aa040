#!/usr/bin/env bash
# Installs the Debian packages the build, the asset build and the tests need, when
# any is missing. As root it calls apt-get; otherwise it prints the one command to run.
set -eu
PACKAGES=(
  cmake ninja-build g++ pkg-config make
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  rapidjson-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  librsvg2-dev librsvg2-bin libcairo2-dev libpng-dev lame fonts-wqy-microhei python3
  libcpp-httplib-dev libsqlite3-dev libhiredis-dev redis-server openjdk-17-jdk-headless
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "missing packages; run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
