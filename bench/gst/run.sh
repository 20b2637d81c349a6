#!/usr/bin/env bash
# GST benchmarks:
# - a 200-line invoice typed by keyboard in Chromium against the API double: the
#   main-thread time of a key stroke in line 200's quantity cell beside the same
#   stroke on a one-line invoice and in a plain controlled input on the same page
#   (median and 95th percentile; LINES=<n> changes the lines, STROKES=<n> the strokes);
# - the QR encoder against the npm package "qrcode" (goal: at most 1.5 times its time);
# - the print page of a 200-line invoice from data to painted sheet;
# - the invoice register of 50 vouchers of ten entries: ArrowDown and a page change beside a plain table.
set -euo pipefail
cd "$(dirname "$0")/../.."
npx tsx bench/gst/qrEncode.ts
[ -f dist/index.html ] || npm run --silent build
npx tsx bench/gst/invoice.ts
npx tsx bench/gst/printPage.ts
npx tsx bench/gst/register.ts
