#!/usr/bin/env bash
# Shell benchmarks: the script loaded before the login screen (Brotli), and,
# inside the host against the API double, start to login drawn (beside the bare
# web-view floor, same run) and Sign in to the Gateway's cards filled.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
out="$BUILD_DIR/bench-shell"
mkdir -p "$out"
[ -f dist/index.html ] || npm run --silent build
npx tsx bench/shell/preLoginJs.ts
cc -O2 -o "$out/floor" bench/startup/floor.c $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)
export QV_HOST_EXE="${QV_HOST_EXE:-$PWD/$BUILD_DIR/quorvantix-test}"
export QV_FLOOR_EXE="$PWD/$out/floor"
export QV_FLOOR_PAGE="$PWD/dist/index.html"
export GSETTINGS_BACKEND=memory
npx tsx bench/shell/hostTimes.ts "${RUNS:-5}"
