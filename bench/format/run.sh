#!/usr/bin/env bash
# Format Source Code and the script outline beside js-beautify and the outline script in
# Node, on the same inputs in the same run, with the outputs compared.
#   bench/format/run.sh [build dir]     (default: build/bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/bench/format/format_bench" "$out" > "$out/ours.json"
node "$here/peers.mjs" "$out" > "$out/peers.json"
node "$here/report.mjs" "$out"
