#!/usr/bin/env bash
# GST printing benchmarks: the QR encoder against the npm package "qrcode"
# (goal: at most 1.5 times its time), and the print page of a 200-line invoice
# from data to painted sheet.
set -euo pipefail
cd "$(dirname "$0")/../.."
npx tsx bench/gst/qrEncode.ts
[ -f dist/index.html ] || npm run --silent build
npx tsx bench/gst/printPage.ts
