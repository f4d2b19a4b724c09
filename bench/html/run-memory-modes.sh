#!/usr/bin/env bash
# Runs the HTML benchmark in both memory modes and prints MB/s side by side, with the
# whole parse's speed over each peer's. The modes take turns for ROUNDS rounds (default 2)
# and each keeps its best figure, so that a burst of other load on the machine weighs on
# neither. Usage: run-memory-modes.sh path/to/html_bench [benchmark arguments]
set -euo pipefail
bench=${1:?usage: $0 path/to/html_bench [benchmark arguments]}
shift
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for round in $(seq 1 "${ROUNDS:-2}"); do
  # Steady state: freed memory stays with the allocator instead of going back to the system.
  GLIBC_TUNABLES=glibc.malloc.trim_threshold=18446744073709551615:glibc.malloc.mmap_threshold=33554432 \
    "$bench" --benchmark_format=json "$@" > "$out/steady-$round.json" 2> "$out/inputs.txt"
  "$bench" --benchmark_format=json "$@" > "$out/default-$round.json" 2> /dev/null
done
grep '^input' "$out/inputs.txt" || true
python3 "$here/summarize.py" --steady "$out"/steady-*.json --default "$out"/default-*.json
