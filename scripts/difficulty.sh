#!/bin/sh
# Plays the level table (the perfect bot and the seeded crowd) and draws its difficulty curve:
# docs/difficulty.png, the crowd's first-try win rate and the leg positions asked for per second, by level.
# Usage: scripts/difficulty.sh [OUT.png]   (builds the release preset first)
set -eu
cd "$(dirname "$0")/.."
out="${1:-docs/difficulty.png}"
cmake --preset release >/dev/null
cmake --build --preset release --target splitrail splitrail_chart --parallel "${JOBS:-6}" >/dev/null
build/release/splitrail --levels all | tee build/release/levels-table.txt
build/release/splitrail_chart "$out" < build/release/levels-table.txt
echo "wrote $out"
