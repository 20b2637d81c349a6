#!/usr/bin/env bash
# The SQL plugin against the SQLite C API, side by side in one run:
#   1. in process: the C API floor and the same statements through the Plugin interface;
#   2. from the page, when the test executable is built: the same statements sent by the page
#      through the real bridge, compared with the floor of step 1; then pulls of the same
#      10,000 rows through the local store against the rows upserted in one transaction in
#      process, beside the same chunks carried to a bridge command that does nothing.
# Builds what it needs in the build folder (BUILD_DIR, default build).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

cmake --build "$build" --target qv_sql_bench -j "$(nproc)" >/dev/null
bench="$(find "$build" -name qv_sql_bench -type f -perm -u+x | head -n 1)"
figures="$(mktemp)"
trap 'rm -f "$figures"' EXIT
"$bench" --json "$figures"

host="$build/quorvantix-test"
if [ -x "$host" ]; then
  cd "$root"
  QV_HOST_EXE="$host" GSETTINGS_BACKEND=memory npx tsx bench/sql/page_bench.ts "$figures"
else
  echo "(no $host: the page-side run is skipped)"
fi
