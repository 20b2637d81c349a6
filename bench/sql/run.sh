#!/usr/bin/env bash
# The SQL plugin against the SQLite C API: builds the benchmark in the build
# folder (BUILD_DIR, default build) and prints both side by side.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cmake --build "$build" --target qv_sql_bench -j "$(nproc)" >/dev/null
bench="$(find "$build" -name qv_sql_bench -type f -perm -u+x | head -n 1)"
"$bench"
