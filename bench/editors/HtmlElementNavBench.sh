#!/usr/bin/env bash
# The path bar and outline keystroke beside VS Code's HTML language service in Node:
#   bench/editors/HtmlElementNavBench.sh [path/to/html_element_nav_bench]
#       (default: build/bench/bench/editors/html_element_nav_bench)
# The pages come from python3.11-doc (bench/completion/setup.sh installs it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/editors/html_element_nav_bench}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" --benchmark_filter=Keystroke \
    --benchmark_format=json 2>/dev/null > "$out"
node "$here/HtmlElementNavBench.mjs" "$out"
