#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need; does nothing when all are there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format doxygen
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev libfmt-dev libcli11-dev
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev
  libgl1 libegl1 libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core
  libsigc++-3.0-dev libbullet-dev python3
  libcurl4-openssl-dev clickhouse-server curl
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
