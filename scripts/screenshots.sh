#!/usr/bin/env bash
# Makes the README's screenshots offscreen into docs/: a gate passed perfectly and the win panel with its
# stars (the bot playing level 1), a loss with its reason and the pause screen with its settings (replays
# of the runs in docs/shots/). Needs the release build (scripts/test.sh or cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/splitrail
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shot() {
  rm -rf "${data:?}"/*
  SDL_VIDEODRIVER=offscreen "$game" --data-dir "$data" "$@" >/dev/null
  echo "${*: -1}"
}
shot --autoplay --frames 540 --screenshot docs/gate-pass.png
shot --autoplay --frames 2160 --screenshot docs/win-stars.png
shot --replay docs/shots/loss.jsonl --screenshot docs/loss-reason.png
shot --replay docs/shots/settings.jsonl --screenshot docs/settings.png
