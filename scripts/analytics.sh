#!/usr/bin/env bash
# A local analytics server (ClickHouse from Debian) for development and the tests, on loopback only.
#   scripts/analytics.sh start DIR   starts one with all its files in DIR, loads analytics/schema.sql and
#                                    writes DIR/url (its HTTP address) and DIR/analytics-credentials (the
#                                    account, readable by its owner only: copy it into a data directory)
#   scripts/analytics.sh stop DIR    stops it
#   scripts/analytics.sh sql DIR     runs the SQL on standard input against it (e.g. < analytics/funnel.sql)
# A game uploads to it with: splitrail --analytics-url "$(cat DIR/url)" (the credentials file in its data
# directory). Each server gets a fresh random password; nothing of it is kept but in DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
dir="${2:-}"
if [ -z "$mode" ] || [ -z "$dir" ]; then
  echo "usage: scripts/analytics.sh start|stop|sql DIR" >&2
  exit 2
fi
server=/usr/sbin/clickhouse-server

query() { # SQL on stdin
  local user password
  user=$(sed -n 's/^user=//p' "$dir/analytics-credentials")
  password=$(sed -n 's/^password=//p' "$dir/analytics-credentials")
  # The account goes through a config file descriptor, never the command line that others may list.
  curl -sS --fail-with-body --config <(printf 'user = "%s:%s"\n' "$user" "$password") "$(cat "$dir/url")" \
    --data-binary @-
}

case "$mode" in
start)
  [ -x "$server" ] || scripts/setup.sh
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
    echo "analytics server already running: $(cat "$dir/url")"
    exit 0
  fi
  if [ -f "$dir/config.xml" ] && [ -f "$dir/analytics-credentials" ] && [ -f "$dir/url" ]; then
    # Started again: same ports, same account, same data.
    http=$(sed -n 's|.*<http_port>\([0-9]*\)</http_port>.*|\1|p' "$dir/config.xml")
  else
    read -r http tcp < <(python3 -c 'import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    hash=$(printf '%s' "$password" | sha256sum | cut -d' ' -f1)
    sed -e "s|@DIR@|$dir|g" -e "s|@HTTP_PORT@|$http|" -e "s|@TCP_PORT@|$tcp|" analytics/server/config.xml >"$dir/config.xml"
    sed -e "s|@PASSWORD_SHA256@|$hash|" analytics/server/users.xml >"$dir/users.xml"
    (umask 077 && printf 'user=splitrail\npassword=%s\n' "$password" >"$dir/analytics-credentials")
    echo "http://127.0.0.1:$http/" >"$dir/url"
  fi
  "$server" --config-file="$dir/config.xml" >"$dir/console.log" 2>&1 &
  echo $! >"$dir/pid"
  # Up to two minutes: a loaded machine starts it slowly.
  for _ in $(seq 1 1200); do
    if curl -sf "http://127.0.0.1:$http/ping" >/dev/null 2>&1; then
      # One statement a request: the HTTP interface takes no scripts.
      python3 - "$PWD/analytics/schema.sql" <<'PY' | while IFS= read -r -d '' statement; do query <<<"$statement" >/dev/null; done
import re, sys
text = re.sub(r"--[^\n]*", "", open(sys.argv[1]).read())
for statement in text.split(";"):
    if statement.strip():
        sys.stdout.write(statement.strip() + "\0")
PY
      echo "analytics server: $(cat "$dir/url") (account in $dir/analytics-credentials)"
      exit 0
    fi
    if ! kill -0 $! 2>/dev/null; then
      break
    fi
    sleep 0.1
  done
  echo "analytics server did not start; see $dir/console.log and $dir/error.log" >&2
  exit 1
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    pid=$(cat "$dir/pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  ;;
sql)
  query
  ;;
*)
  echo "usage: scripts/analytics.sh start|stop|sql DIR" >&2
  exit 2
  ;;
esac
