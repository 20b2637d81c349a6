#!/usr/bin/env bash
# Voucher entry benchmark: a journal of 100 rows typed by keyboard in Chromium
# against the API double; prints the main-thread time of each row's steps and of
# the save (median and 95th percentile) beside a bare key stroke measured in the
# same run. ROWS=<n> changes the number of rows.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f dist/index.html ] || npm run --silent build
npx tsx bench/vouchers/journal.ts
