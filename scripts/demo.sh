#!/usr/bin/env bash
# The demo: starts the API double with its seed data on 127.0.0.1:<port>, waits
# until it answers, opens the desktop application from <build dir>, and stops
# the double when the application exits. `make demo` builds everything first
# (with the application's default server pointing at this port) and calls:
#
#   bash scripts/demo.sh <port> <build dir>
set -euo pipefail

port="${1:-8787}"
build="${2:-build}"
cd "$(dirname "$0")/.."

app="$build/quorvantix"
if [ ! -x "$app" ]; then
  echo "demo: $app is missing; build it with: make demo" >&2
  exit 1
fi

node --import tsx --input-type=module -e '
import { startDouble } from "./double/server.ts";
import { DEMO_EMAIL, DEMO_PASSWORD } from "./double/seed.ts";
const port = Number(process.argv[1]);
const double = await startDouble({ port });
console.log(`API double with its seed data on ${double.url}`);
console.log(`Sign in as ${DEMO_EMAIL} with the password ${DEMO_PASSWORD}`);
const stop = () => double.close().finally(() => process.exit(0));
process.on("SIGTERM", stop);
process.on("SIGINT", stop);
' "$port" &
double_pid=$!

stop_double() {
  kill "$double_pid" 2>/dev/null || true
  wait "$double_pid" 2>/dev/null || true
}
trap stop_double EXIT

# Wait (up to 20 s) for the double's health answer.
for _ in $(seq 1 100); do
  if ! kill -0 "$double_pid" 2>/dev/null; then
    echo "demo: the API double did not start (is port $port free?)" >&2
    exit 1
  fi
  if node -e 'fetch(process.argv[1]).then((r) => process.exit(r.ok ? 0 : 1), () => process.exit(1))' \
      "http://127.0.0.1:$port/health"; then
    break
  fi
  sleep 0.2
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: no display found; run it from a desktop session (or under xvfb-run)" >&2
fi

status=0
"$app" || status=$?
exit "$status"
