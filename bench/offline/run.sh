#!/usr/bin/env bash
# Offline benchmarks; each prints its figures and ratios:
#   mirror.bench.test.ts  the SQLite mirror over a bridge stand-in (better-sqlite3)
#   host.bench.test.ts    the same inside the desktop host, through the real bridge
#                         (needs build/quorvantix-test, or QV_HOST_EXE; skipped without it)
#   drain.bench.test.ts   draining 1,000 queued vouchers to the API double
set -euo pipefail
cd "$(dirname "$0")/../.."
npx vitest run -c bench/offline/vitest.config.ts --reporter=dot "$@"
