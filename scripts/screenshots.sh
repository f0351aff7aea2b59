#!/usr/bin/env bash
# Takes the README's pictures of the game offscreen, after a release build: the first level of each look,
# a few seconds in with a gate ahead (look-<n>.png, n: the level, the bot playing); a gate passed
# perfectly and the win panel with its stars (the bot playing level 1); a loss with its reason and the pause
# screen with its settings (replays of the runs in docs/shots/).
#   scripts/screenshots.sh [--looks] [DIR]
# DIR: where the pictures go (default docs/); --looks: the looks' pictures alone, as the tests take them.
# SPLITRAIL names the game to run (default build/release/splitrail).
set -euo pipefail
cd "$(dirname "$0")/.."
looksOnly=false
if [ "${1:-}" = --looks ]; then
  looksOnly=true
  shift
fi
out="${1:-docs}"
game="${SPLITRAIL:-build/release/splitrail}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# The looks side by side, each from its own empty data directory.
pids=()
for level in 1 6 11 16 21 26 31 36; do
  mkdir -p "$data/look-$level"
  SDL_VIDEODRIVER=offscreen "$game" --headless --autoplay --level "$level" --frames 330 \
    --data-dir "$data/look-$level" --screenshot "$out/look-$level.png" >/dev/null &
  pids+=("$!")
done
for pid in "${pids[@]}"; do
  wait "$pid"
done
echo "looks written to $out"
if $looksOnly; then
  exit 0
fi
# Each from an empty data directory, as a new player starts.
shot() {
  rm -rf "${data:?}"/*
  SDL_VIDEODRIVER=offscreen "$game" --data-dir "$data" "$@" >/dev/null
  echo "${*: -1}"
}
shot --autoplay --frames 540 --screenshot "$out/gate-pass.png"
shot --autoplay --frames 1340 --screenshot "$out/win-stars.png"
shot --replay "$PWD/docs/shots/loss.jsonl" --screenshot "$out/loss-reason.png"
shot --replay "$PWD/docs/shots/settings.jsonl" --screenshot "$out/settings.png"
