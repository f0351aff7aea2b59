#!/usr/bin/env bash
# Takes the README's pictures of the game offscreen, after a release build: the first level of each look,
# a few seconds in with a gate ahead (docs/look-<n>.png, n: the level, the bot playing); a gate passed
# perfectly and the win panel with its stars (the bot playing level 1); a loss with its reason and the pause
# screen with its settings (replays of the runs in docs/shots/).
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/splitrail
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for level in 1 6 11 16 21 26 31 36; do
  SDL_VIDEODRIVER=offscreen "$game" --headless --autoplay --level "$level" --frames 330 \
    --data-dir "$data" --screenshot "docs/look-$level.png"
done
# Each from an empty data directory, as a new player starts.
shot() {
  rm -rf "${data:?}"/*
  SDL_VIDEODRIVER=offscreen "$game" --data-dir "$data" "$@" >/dev/null
  echo "${*: -1}"
}
shot --autoplay --frames 540 --screenshot docs/gate-pass.png
shot --autoplay --frames 1340 --screenshot docs/win-stars.png
shot --replay "$PWD/docs/shots/loss.jsonl" --screenshot docs/loss-reason.png
shot --replay "$PWD/docs/shots/settings.jsonl" --screenshot docs/settings.png
