#!/usr/bin/env bash
# Runs every benchmark: each bench/<name>/run.sh, in name order.
set -uo pipefail
cd "$(dirname "$0")"
status=0
for script in */run.sh; do
  echo "== ${script%/run.sh}"
  bash "$script" || status=1
done
exit $status
