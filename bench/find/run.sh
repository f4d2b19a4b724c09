#!/usr/bin/env bash
# The find benchmark beside ripgrep, on the same files in the page cache:
#   bench/find/run.sh [path/to/find_bench]   (default: build/bench/bench/find/find_bench)
# Lays out the corpus (corpus.sh) under ${VANTLE_FIND_CORPUS:-/tmp/vantle-find-corpus},
# outside any git work tree, so that ripgrep's ignore files do not hide it. Installs the
# peers (ripgrep, hyperfine) when they are missing: they serve this script only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/find/find_bench}
corpus=${VANTLE_FIND_CORPUS:-/tmp/vantle-find-corpus}
export VANTLE_FIND_CORPUS=$corpus

[ -d "$corpus/main" ] && [ -d "$corpus/intl" ] || bash "$here/corpus.sh" "$corpus"
if ! command -v rg >/dev/null || ! command -v hyperfine >/dev/null; then
    apt-get install -y -q ripgrep hyperfine >/dev/null
fi
cat "$corpus"/main/* "$corpus"/intl/* >/dev/null # into the page cache

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# name|corpus|ripgrep's arguments (the same table as FindBench.cpp)
queries=(
    "function|main|function"
    "zqxwv|main|zqxwv"
    "-i deprecated|main|-i deprecated"
    "-w self|main|-w self"
    "[A-Z][a-z]+Error|main|[A-Z][a-z]+Error"
    "e|main|e"
    "-i пакет|intl|-i пакет"
)
i=0
for row in "${queries[@]}"; do
    IFS='|' read -r name sub args <<<"$row"
    read -ra argv <<<"$args"
    dir="$corpus/$sub"
    lines=$( (rg -c "${argv[@]}" "$dir" || true) | awk -F: '{s += $NF} END {print s + 0}')
    bytes=$(cat "$dir"/* | wc -c)
    cmd1="rg -n --column --no-heading -j1 $(printf '%q ' "${argv[@]}") $dir"
    cmdN="rg -n --column --no-heading $(printf '%q ' "${argv[@]}") $dir"
    hyperfine -N --ignore-failure --warmup 2 --min-runs 10 --output=pipe --export-json "$out/rg$i.json" "$cmd1" "$cmdN" >/dev/null
    printf '%s\t%s\t%s\t%s\n' "$name" "$lines" "$bytes" "$out/rg$i.json" >>"$out/peers.tsv"
    i=$((i + 1))
done
"$bench" --benchmark_format=json --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    >"$out/ours.json" 2>/dev/null
python3 - "$out/peers.tsv" "$out/ours.json" <<'PY'
import json, sys
peers = [l.rstrip('\n').split('\t') for l in open(sys.argv[1])]
ours = {b['run_name']: b for b in json.load(open(sys.argv[2]))['benchmarks'] if b.get('aggregate_name') == 'median'}
def ms(name):
    for key, b in ours.items():
        if key.startswith(name + '/'):
            return b['real_time'], b
    raise KeyError(name)
print(f"{'query':20} {'lines':>8} {'rg lines':>8} {'rg -j1':>9} {'ours 1':>9} {'ratio':>6} {'rg':>9} {'ours 8':>9} {'ratio':>6}  (ms; ratio = rg time / ours)")
for name, lines, size, path in peers:
    runs = json.load(open(path))['results']
    rg1, rgn = runs[0]['median'] * 1e3, runs[1]['median'] * 1e3
    o1, b1 = ms('Find1/' + name)
    o8, _ = ms('FindPool/' + name)
    print(f"{name:20} {int(b1['lines']):8} {int(lines):8} {rg1:9.1f} {o1:9.1f} {rg1 / o1:6.2f} {rgn:9.1f} {o8:9.1f} {rgn / o8:6.2f}"
          + ("" if int(b1['lines']) == int(lines) else "  LINE COUNTS DIFFER"))
for key, b in ours.items():
    if key.startswith('TooComplex/'):
        print(f"{key}: {b['real_time']:.0f} ms for all files, {b.get('files_limited', 0):.0f} files stopped at a limit")
PY
