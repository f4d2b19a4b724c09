#!/usr/bin/env bash
# The completion comparison: writes the inputs, times VS Code's language services on them
# in Node and completion_bench in turn, round after round (peers, ours, peers, ours...), so
# that a change of the machine's load falls on both sides; prints both side by side with the
# ratios, each side's figure the median of its rounds, CPU and wall-clock time.
#   bench/completion/run.sh [path/to/completion_bench]
#       (default: build/bench/bench/completion/completion_bench; VANTLE_BENCH_ROUNDS rounds,
#       default 3)
# The two pages come from python3.11-doc: bench/completion/setup.sh installs it
# (VANTLE_PYTHON_DOCS names another copy of its html folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/completion/completion_bench}
rounds=${VANTLE_BENCH_ROUNDS:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

mkdir "$out/inputs"
"$bench" --write-inputs="$out/inputs"
load_start=$(cat /proc/loadavg)
for round in $(seq "$rounds"); do
    (cd "$root" && node "$here/peers.mjs" "$out/inputs") > "$out/peers-$round.json"
    "$bench" --benchmark_format=json --benchmark_min_time=0.5 2>/dev/null > "$out/ours-$round.json"
done
node "$here/../support/merge-rounds.mjs" "$out"/peers-*.json > "$out/peers.json"
node "$here/../support/merge-rounds.mjs" "$out"/ours-*.json > "$out/ours.json"
node "$here/report.mjs" "$out/ours.json" "$out/peers.json" "$load_start" "$(cat /proc/loadavg)"
echo "$rounds rounds, the sides in turn"
