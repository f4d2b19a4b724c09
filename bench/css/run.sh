#!/usr/bin/env bash
# The whole CSS comparison: writes the inputs, then times the Node peers and css_bench in
# turn, round after round (peers, ours, peers, ours...), so that a change of the machine's
# load falls on both sides; css_bench runs in three allocator modes:
#   steady    the allocator keeps freed memory (a long-running editor's heap)
#   defaults  glibc's defaults
#   fresh     every block above 128 KiB mapped anew and returned when freed, so each
#             iteration writes fresh memory, as a first parse does (faults per iteration)
# Both sides parse text already in memory; the Node peers run in one process after warm-up.
# Prints MiB/s and ratios of CPU time, then of wall-clock time; each side's figure is the
# median of its rounds.
#   bench/css/run.sh [path/to/css_bench [benchmark flags...]]
#       (default: build/bench/bench/css/css_bench; the flags go to every css_bench run;
#       VANTLE_BENCH_ROUNDS rounds, default 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/css/css_bench}
shift || true
rounds=${VANTLE_BENCH_ROUNDS:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

mkdir "$out/inputs" "$out/rounds"
"$bench" --write-inputs="$out/inputs"
cat /proc/loadavg > "$out/load-start"
run() {
    "$bench" --benchmark_format=json --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true --benchmark_min_time=0.5 "$@" 2>/dev/null
}
for round in $(seq "$rounds"); do
    (cd "$root" && node "$here/peers.mjs" "$out/inputs") > "$out/rounds/peers-$round.json"
    GLIBC_TUNABLES=glibc.malloc.trim_threshold=18446744073709551615:glibc.malloc.mmap_threshold=33554432 \
        run "$@" > "$out/rounds/steady-$round.json"
    run "$@" > "$out/rounds/defaults-$round.json"
    GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072 run "$@" > "$out/rounds/fresh-$round.json"
done
for kind in peers steady defaults fresh; do
    node "$here/../support/merge-rounds.mjs" "$out/rounds/$kind"-*.json > "$out/$kind.json"
done
cat /proc/loadavg > "$out/load"
node "$here/report.mjs" "$out"
echo "$rounds rounds, the sides in turn"
