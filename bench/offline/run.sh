#!/usr/bin/env bash
# Offline benchmarks: the SQLite mirror (pull of 10,000 ledgers, searches) and
# the drain of 1,000 queued vouchers to the API double. Prints figures and ratios.
set -euo pipefail
cd "$(dirname "$0")/../.."
npx vitest run -c bench/offline/vitest.config.ts --reporter=dot "$@"
