#!/usr/bin/env bash
# The completion comparison: writes the inputs, times VS Code's language services on them
# in Node, runs completion_bench, and prints both side by side with the ratios.
#   bench/completion/run.sh [path/to/completion_bench]
#       (default: build/bench/bench/completion/completion_bench)
# The two pages come from python3.11-doc: bench/completion/setup.sh installs it
# (VANTLE_PYTHON_DOCS names another copy of its html folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/completion/completion_bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$bench" --write-inputs="$out"
load_start=$(cat /proc/loadavg)
(cd "$root" && node "$here/peers.mjs" "$out") > "$out/peers.json"
"$bench" --benchmark_format=json --benchmark_min_time=0.5 2>/dev/null > "$out/ours.json"
node "$here/report.mjs" "$out/ours.json" "$out/peers.json" "$load_start" "$(cat /proc/loadavg)"
