#!/usr/bin/env bash
# The whole CSS comparison: writes the inputs, times the Node peers on them, runs
# css_bench in three allocator modes and prints MiB/s and ratios:
#   steady    the allocator keeps freed memory (a long-running editor's heap)
#   defaults  glibc's defaults
#   fresh     every block above 128 KiB mapped anew and returned when freed, so each
#             iteration writes fresh memory, as a first parse does (faults per iteration)
# Both sides parse text already in memory; the Node peers run in one process after warm-up.
#   bench/css/run.sh [path/to/css_bench [benchmark flags...]]
#       (default: build/bench/bench/css/css_bench; the flags go to every css_bench run)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/css/css_bench}
shift || true
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$bench" --write-inputs="$out"
cat /proc/loadavg > "$out/load-start"
(cd "$root" && node "$here/peers.mjs" "$out") > "$out/peers.json"
run() {
    "$bench" --benchmark_format=json --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true --benchmark_min_time=0.5 "$@" 2>/dev/null
}
GLIBC_TUNABLES=glibc.malloc.trim_threshold=18446744073709551615:glibc.malloc.mmap_threshold=33554432 \
    run > "$out/steady.json"
run > "$out/defaults.json"
GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072 run > "$out/fresh.json"
cat /proc/loadavg > "$out/load"
node "$here/report.mjs" "$out"
