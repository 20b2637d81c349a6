#!/usr/bin/env bash
# Tree master benchmark: a cost-centre tree of 2,000 nodes, four levels, drawn in Chromium
# against the API double; prints the main-thread time from the server's answer to the rows
# drawn and of a collapse/expand of a top node with 500 descendants (median and 95th
# percentile of 20 runs), beside the same rows set by one innerHTML assignment in the same
# page and run. RUNS=<n> changes the number of runs.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f dist/index.html ] || npm run --silent build
npx tsx bench/masters/treeDraw.ts

# Stock items benchmark: 5,000 items; each key of an eight-letter search and each "›" page turn,
# timed to the rows drawn, beside a bare fetch and JSON.parse of the same list URL in the same run.
npx tsx bench/masters/stockItems.ts
