#!/usr/bin/env bash
# Voucher entry benchmarks: a journal of 100 rows typed by keyboard in Chromium
# against the API double; prints the main-thread time of each row's steps and of
# the save (median and 95th percentile) beside a bare key stroke measured in the
# same run, and the floor of a step: Enter moving the focus between two plain
# inputs of a static table of as many rows (ROWS=<n> changes the number of
# rows), and the floor of each step at the full size: the same document changes
# made by hand in a static copy of the typed journal; then a 20-line journal
# typed ahead at 40 ms a key against the double at 200 ms and at once (ROUNDS=<n>).
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f dist/index.html ] || npm run --silent build
npx tsx bench/vouchers/journal.ts
npx tsx bench/vouchers/typedAhead.ts
