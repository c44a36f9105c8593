#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
#
# With SYNC_SERVER_URL set the program talks to that server. Without it, the sync
# server's test double is started as a local server (its data kept under
# ${XDG_DATA_HOME:-~/.local/share}/sarvo-kassor/server), the program is started against
# it, and an installation without a device record is provisioned the way the shop
# administrator's phone would do it: the recovery QR code is read off the screen (a
# screenshot decoded with zbarimg) and the local server sends the device record under it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Only the program and the printing program it starts; scripts/test.sh builds the rest.
scripts/build.sh sarvo-kassor pos_printer

if [ -n "${SYNC_SERVER_URL:-}" ]; then
  exec build/sarvo-kassor "$@"
fi

data_home="${XDG_DATA_HOME:-$HOME/.local/share}/sarvo-kassor"
mkdir -p "$data_home/server"
server_log="$data_home/server.log"
: >"$server_log"

server_pid=""
provision_pid=""
cleanup() {
  [ -n "$provision_pid" ] && kill "$provision_pid" 2>/dev/null || true
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true # it saves its data on the way out
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

node tests/sync_server/server.js "${SARVO_LOCAL_SYNC_PORT:-0}" --data "$data_home/server" >"$server_log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 200); do
  port="$(sed -n 's/^listening \([0-9][0-9]*\)$/\1/p' "$server_log" | head -n 1)"
  [ -n "$port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "The local sync server did not start:" >&2
    cat "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The local sync server did not start in time (see $server_log)." >&2
  exit 1
fi
export SYNC_SERVER_URL="http://127.0.0.1:$port"
echo "Local sync server: $SYNC_SERVER_URL (data in $data_home/server)" >&2

build/sarvo-kassor "$@" &
app_pid=$!
node scripts/provision_device.js --server "$SYNC_SERVER_URL" --pid "$app_pid" \
  --device "$data_home/device.json" &
provision_pid=$!

status=0
wait "$app_pid" || status=$?
exit "$status"
