#!/usr/bin/env bash
# Builds the game and plays it: a window where there is a display; where there is none, the bot plays every
# level headless and prints a table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target splitrail
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/splitrail "$@"
fi
exec build/release/splitrail --levels all "$@"
