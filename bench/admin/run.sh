#!/usr/bin/env bash
# The import's Base64 conversion: utf8ToBase64 (web/admin/base64.ts, the very module the screen
# uses) of a 20 MB export text with multi-byte characters, beside the engine's own Base64 of the
# same bytes (FileReader.readAsDataURL), in Chromium and, when the test executable is built, in
# the host's web view; time (median of RUNS, default 5) and the peak growth of the page process's
# resident memory. Then the import screen's choose-to-preview of a 20 MB export in Chromium against
# the API double, split into the client's and the double's share.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f dist/index.html ] || npm run --silent build
QV_HOST_EXE="${QV_HOST_EXE:-${BUILD_DIR:-build}/quorvantix-test}" GSETTINGS_BACKEND=memory npx tsx bench/admin/base64.ts
# The 20 MB import on the page's main thread: the screen (worker, progress) beside the one-go
# encoding of before, in Chromium and the host, with the longest main-thread task of each.
QV_HOST_EXE="${QV_HOST_EXE:-${BUILD_DIR:-build}/quorvantix-test}" GSETTINGS_BACKEND=memory npx tsx bench/admin/importMainThread.ts
