#!/usr/bin/env bash
# Builds the soak tool (release) and plays 1,000 levels in one process, won, lost and retried, printing
# the memory growth and the live engine objects; fails when memory grew past 1 MB or objects leaked.
# Arguments go to the tool: scripts/soak.sh --levels 5000 --lose-every 3
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target splitrail_soak
exec build/release/splitrail_soak "$@"
