#!/usr/bin/env bash
# Returns benchmarks in Chromium against the API double, each printing its floors measured in the
# same run: GSTR-1 of 3,000 invoices (the draw of the B2B tab from the answer, and Alt+E to the
# bytes handed to saveBlob), and ArrowDown in the stock summary of 200 rows. The machine's load is
# printed before and after. INVOICES=<n>, RUNS=<n> and KEYS=<n> change the sizes.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f dist/index.html ] || npm run --silent build
echo "uptime: $(uptime)"
npx tsx bench/returns/gstr1.ts
npx tsx bench/returns/stockSummary.ts
echo "uptime: $(uptime)"
