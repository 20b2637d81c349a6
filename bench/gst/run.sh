#!/usr/bin/env bash
# GST invoice benchmark: a 200-line invoice typed by keyboard in Chromium against
# the API double; prints the main-thread time of a key stroke in line 200's
# quantity cell beside the same stroke on a one-line invoice and in a plain
# controlled input on the same page (median and 95th percentile, one run).
# LINES=<n> changes the number of lines, STROKES=<n> the strokes measured.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f dist/index.html ] || npm run --silent build
npx tsx bench/gst/invoice.ts
