#!/usr/bin/env bash
# Measures the page in headless Chromium (software WebGL) at 390 x 844: frames a second while the bot
# plays level 1, what a visit downloads (gzip), and the time from the start of the visit to the first
# frame drawn, with the moments between (tests/web/bench.mjs; SPLITRAIL_PAGES=dirA,dirB compares two
# builds). A measurement, not a test: it prints figures and fails only when the page does not run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh build
cd tests/web
exec node bench.mjs "$@"
