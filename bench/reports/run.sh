#!/usr/bin/env bash
# Report benchmark: the trial balance of 2,000 ledgers, detailed and every group open, in
# Chromium against the API double: main-thread time of the draw and of ArrowDown beside a static
# table of the same rows and a bare key stroke measured in the same run. LEDGERS=<n> changes the size.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f dist/index.html ] || npm run --silent build
npx tsx bench/reports/trialBalance.ts
