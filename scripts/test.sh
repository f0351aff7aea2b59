#!/usr/bin/env bash
# Builds everything (tests and benchmarks) and runs every test: with no argument the release preset, then
# the fuzz preset (clang; the layers and the fuzz targets alone), whose tests run each fuzz target for 10 s
# side by side. With a preset name (release, debug, asan, tsan, fuzz), that preset alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
presets=("${1:-release}")
[ $# -gt 0 ] || presets+=(fuzz)
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$(nproc)"
  ctest --preset "$preset" --parallel "$(nproc)" --timeout 600
done
