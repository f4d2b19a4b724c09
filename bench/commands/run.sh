#!/usr/bin/env bash
# The whole command search comparison: writes the inputs, times our search per keystroke
# and the Node peers on the same captions and keystrokes, ranks each query's intended
# command, measures keystroke-to-repaint on the real menu offscreen, and prints the table.
#   bench/commands/run.sh [build dir]     (default: build/bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/bench/commands/commands_bench" --write-inputs="$out"
"$build/bench/commands/commands_bench" --keystrokes > "$out/ours.json"
"$build/bench/commands/commands_bench" --hits > "$out/hits.json"
QT_QPA_PLATFORM=offscreen "$build/bench/commands/menu_latency_bench" > "$out/latency.json"
(cd "$root" && node "$here/peers.mjs" "$out") > "$out/peers.json"
node "$here/report.mjs" "$out"
