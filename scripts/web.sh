#!/usr/bin/env bash
# Builds the game's page into build/web/ and serves it on this machine only (http://127.0.0.1:8000/;
# PORT changes the port). `scripts/web.sh test` runs the browser tests instead, `build` only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-serve}"
case "$mode" in serve | build | test) ;; *)
  echo "usage: scripts/web.sh [serve|build|test]" >&2
  exit 2
  ;;
esac
scripts/setup-web.sh
cmake --preset web >/dev/null
cmake --build --preset web --parallel "$(nproc)"
case "$mode" in
serve)
  port="${PORT:-8000}"
  echo "splitrail in a browser: http://127.0.0.1:$port/ (add ?autoplay to watch the bot; Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
  ;;
test)
  # The tests compare the page's result with the headless executable's.
  cmake --preset release >/dev/null
  cmake --build --preset release --parallel "$(nproc)" --target splitrail
  cd tests/web
  exec node --test --test-concurrency=1
  ;;
esac
