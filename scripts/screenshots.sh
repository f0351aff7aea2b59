#!/usr/bin/env bash
# Takes the README's pictures of the game: the first level of each look, offscreen with the bot playing,
# a few seconds in with a gate ahead, into docs/look-<n>.png (n: the level). Run after a release build.
set -euo pipefail
cd "$(dirname "$0")/.."
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for level in 1 6 11 16 21 26 31 36; do
  SDL_VIDEODRIVER=offscreen build/release/splitrail --headless --autoplay --level "$level" --frames 330 \
    --data-dir "$data" --screenshot "docs/look-$level.png"
done
