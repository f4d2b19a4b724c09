#!/usr/bin/env bash
# The whole command search comparison: writes the inputs, times our search per keystroke
# and the Node peers on the same captions and keystrokes, ranks each query's intended
# command, measures keystroke-to-repaint on the real menu offscreen, and prints the table.
# The timed sides run in turn, round after round (ours, peers, ours, peers...), so that a
# change of the machine's load falls on both; each side's figure is the median of its rounds.
#   bench/commands/run.sh [build dir]     (default: build/bench; VANTLE_BENCH_ROUNDS rounds,
#                                          default 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
rounds=${VANTLE_BENCH_ROUNDS:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/bench/commands/commands_bench" --write-inputs="$out"
"$build/bench/commands/commands_bench" --hits > "$out/hits.json"
QT_QPA_PLATFORM=offscreen "$build/bench/commands/menu_latency_bench" > "$out/latency.json"
mkdir "$out/rounds"
for round in $(seq "$rounds"); do
    "$build/bench/commands/commands_bench" --keystrokes > "$out/rounds/ours-$round.json"
    (cd "$root" && node "$here/peers.mjs" "$out") > "$out/rounds/peers-$round.json"
done
node "$here/../support/merge-rounds.mjs" "$out"/rounds/ours-*.json > "$out/ours.json"
node "$here/../support/merge-rounds.mjs" "$out"/rounds/peers-*.json > "$out/peers.json"
node "$here/report.mjs" "$out"
