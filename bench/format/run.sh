#!/usr/bin/env bash
# Format Source Code and the script outline beside js-beautify and the outline script in
# Node, on the same inputs in the same run, with the outputs compared. The sides run in turn,
# round after round (ours, peers, ours, peers...), so that a change of the machine's load
# falls on both; each side's figure is the median of its rounds.
#   bench/format/run.sh [build dir]     (default: build/bench; VANTLE_BENCH_ROUNDS rounds,
#                                        default 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
rounds=${VANTLE_BENCH_ROUNDS:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

mkdir "$out/rounds"
for round in $(seq "$rounds"); do
    "$build/bench/format/format_bench" "$out" > "$out/rounds/ours-$round.json"
    node "$here/peers.mjs" "$out" > "$out/rounds/peers-$round.json"
done
node "$here/../support/merge-rounds.mjs" "$out"/rounds/ours-*.json > "$out/ours.json"
node "$here/../support/merge-rounds.mjs" "$out"/rounds/peers-*.json > "$out/peers.json"
node "$here/report.mjs" "$out"
