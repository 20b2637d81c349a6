#!/usr/bin/env bash
# Start-up benchmark: our executable against a bare WebKitGTK window loading
# the same start page from a file, side by side in one run.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${BUILD_DIR:-build}"
out="$BUILD_DIR/bench-startup"
mkdir -p "$out"
cc -O2 -o "$out/floor" bench/startup/floor.c $(pkg-config --cflags --libs gtk+-3.0 webkit2gtk-4.1)
export QV_HOST_EXE="${QV_HOST_EXE:-$PWD/$BUILD_DIR/quorvantix-test}"
export QV_FLOOR_EXE="$PWD/$out/floor"
export QV_FLOOR_PAGE="$PWD/dist/index.html"
npx tsx bench/startup/startup.ts "${RUNS:-7}"
