#!/usr/bin/env bash
# Starts the program on the sample site RUNS times (default 7) and prints the median of each
# figure. Usage: run-startup.sh path/to/startup_bench
set -euo pipefail
bench=${1:?usage: $0 path/to/startup_bench}
runs=${RUNS:-7}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for _ in $(seq 1 "$runs"); do
  "$bench" 2>/dev/null | grep '^{' >> "$out"
done
python3 - "$out" <<'PY'
import json, statistics, sys
rows = [json.loads(line) for line in open(sys.argv[1])]
print(f"{len(rows)} starts, medians:")
for key in rows[0]:
    print(f"  {key}: {statistics.median(r[key] for r in rows):.1f}")
PY
