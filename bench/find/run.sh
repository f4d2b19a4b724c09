#!/usr/bin/env bash
# The find benchmark beside ripgrep, on the same files in the page cache:
#   bench/find/run.sh [path/to/find_bench]   (default: build/bench/bench/find/find_bench)
# Three tables (FindBench.cpp says what each of our rows does):
#   ripgrep's start-up   rg on an empty folder: the cost in every ripgrep figure below
#   one file             the corpus's largest file (nodejs-doc's api/all.html): ours
#                        searching it in memory, every match recorded, against
#                        `rg --count-matches` (every match found and counted): the like pair;
#                        then ours building every result row's markup with every match in
#                        bold against `rg -n --column` printing each matching line to
#                        /dev/null: unlike work, ripgrep's the smaller
#   corpus               the 200 files: ours in memory, formatting nothing, against ripgrep as a
#                        process reading and printing them (start-up, reading and output in)
# Times are medians; ratios are of CPU time (ripgrep's user + system, our thread's), which a
# loaded machine disturbs less than the wall clock; the wall clock is printed beside them.
# The sides run in turn, round after round (ripgrep, ours, ripgrep, ours...), so that a
# change of the machine's load falls on both; each side's figure is the median of its rounds
# (VANTLE_BENCH_ROUNDS, default 3).
# Lays out the corpus (corpus.sh) under ${VANTLE_FIND_CORPUS:-/tmp/vantle-find-corpus},
# outside any git work tree, so that ripgrep's ignore files do not hide it. ripgrep and
# hyperfine come from scripts/install-deps.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/find/find_bench}
corpus=${VANTLE_FIND_CORPUS:-/tmp/vantle-find-corpus}
export VANTLE_FIND_CORPUS=$corpus

[ -d "$corpus/main" ] && [ -d "$corpus/intl" ] || bash "$here/corpus.sh" "$corpus"
if ! command -v rg >/dev/null || ! command -v hyperfine >/dev/null; then
    echo "ripgrep and hyperfine are missing: run scripts/install-deps.sh" >&2
    exit 2
fi
cat "$corpus"/main/* "$corpus"/intl/* >/dev/null # into the page cache
file=$(ls -S "$corpus"/main/* | sed -n 1p) # sed reads on: head would end ls early (SIGPIPE)
export VANTLE_FIND_FILE=$file

rounds=${VANTLE_BENCH_ROUNDS:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
load_start=$(cat /proc/loadavg)
mkdir "$out/empty" "$out/rounds"
hyperfine -N --ignore-failure --warmup 3 --min-runs 30 --output=null --export-json "$out/startup.json" \
    "rg zqxwv $out/empty" >/dev/null
merge() { node "$here/../support/merge-rounds.mjs" "$@"; }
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
peer_round() { # the ripgrep side of round $1
    local round=$1 i=0 row name sub args argv dir
    for row in "${queries[@]}"; do
        IFS='|' read -r name sub args <<<"$row"
        read -ra argv <<<"$args"
        dir="$corpus/$sub"
        cmd1="rg -n --column --no-heading -j1 $(printf '%q ' "${argv[@]}") $dir"
        cmdN="rg -n --column --no-heading $(printf '%q ' "${argv[@]}") $dir"
        hyperfine -N --ignore-failure --warmup 2 --min-runs 10 --output=pipe \
            --export-json "$out/rounds/rg$i-$round.json" "$cmd1" "$cmdN" >/dev/null
        if [ "$sub" = main ]; then
            cmdC="rg --count-matches $(printf '%q ' "${argv[@]}") $file"
            cmdR="rg -n --column $(printf '%q ' "${argv[@]}") $file"
            hyperfine -N --ignore-failure --warmup 2 --min-runs 10 --output=null \
                --export-json "$out/rounds/file$i-$round.json" "$cmdC" "$cmdR" >/dev/null
        fi
        i=$((i + 1))
    done
}
for round in $(seq "$rounds"); do
    peer_round "$round"
    "$bench" --benchmark_format=json --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        >"$out/rounds/ours-$round.json" 2>/dev/null
done
merge "$out"/rounds/ours-*.json >"$out/ours.json"
i=0
for row in "${queries[@]}"; do
    IFS='|' read -r name sub args <<<"$row"
    read -ra argv <<<"$args"
    dir="$corpus/$sub"
    lines=$( (rg -c "${argv[@]}" "$dir" || true) | awk -F: '{s += $NF} END {print s + 0}')
    bytes=$(cat "$dir"/* | wc -c)
    merge "$out"/rounds/rg$i-*.json >"$out/rg$i.json"
    printf '%s\t%s\t%s\t%s\n' "$name" "$lines" "$bytes" "$out/rg$i.json" >>"$out/peers.tsv"
    if [ "$sub" = main ]; then
        matches=$( (rg --count-matches "${argv[@]}" "$file" || true) | awk '{s += $1} END {print s + 0}')
        merge "$out"/rounds/file$i-*.json >"$out/file$i.json"
        printf '%s\t%s\t%s\n' "$name" "$out/file$i.json" "$matches" >>"$out/file.tsv"
    fi
    i=$((i + 1))
done
python3 - "$out/peers.tsv" "$out/ours.json" "$out/file.tsv" "$out/startup.json" "$file" "$load_start" "$(cat /proc/loadavg)" <<'PY'
import json, sys
peers = [l.rstrip('\n').split('\t') for l in open(sys.argv[1])]
ours = {b['run_name']: b for b in json.load(open(sys.argv[2]))['benchmarks'] if b.get('aggregate_name') == 'median'}
cpu_ms = lambda r: (r['user'] + r['system']) * 1e3
def row(name):  # a run's name carries its settings after the benchmark's own name
    return next(b for key, b in ours.items() if key == name or key.startswith(name + '/'))
start = json.load(open(sys.argv[4]))['results'][0]
print(f"ripgrep's start-up (rg on an empty folder): {start['median'] * 1e3:.1f} ms wall, {cpu_ms(start):.1f} ms CPU")
print(f"\none file in the page cache: {sys.argv[5]}")
print("  like work: rg --count-matches against ours recording every match (matches: ours / ripgrep's)")
print("  unlike work: rg -n --column printing each matching line against ours building every row's markup, every match bold")
print(f"{'query':20} {'lines':>7} {'matches':>15} {'rg -cm':>7} {'ours':>7} {'ratio':>6} {'rg lines':>8} {'ours bold':>9} {'ratio':>6} {'wall: rg -cm':>12} {'ours':>7} {'rg lines':>8} {'ours bold':>9}  (ms; ratio = rg CPU / ours)")
for name, path, rg_matches in (l.rstrip('\n').split('\t') for l in open(sys.argv[3])):
    rc, rr = json.load(open(path))['results']
    count, rows = row('FileMatches/' + name), row('FileRowsBold/' + name)
    matches = f"{int(count['matches'])}/{int(rg_matches)}"
    print(f"{name:20} {int(count['lines']):7} {matches:>15} {cpu_ms(rc):7.1f} {count['cpu_time']:7.1f} {cpu_ms(rc) / count['cpu_time']:6.2f} "
          f"{cpu_ms(rr):8.1f} {rows['cpu_time']:9.1f} {cpu_ms(rr) / rows['cpu_time']:6.2f} "
          f"{rc['median'] * 1e3:12.1f} {count['real_time']:7.1f} {rr['median'] * 1e3:8.1f} {rows['real_time']:9.1f}")
print("\ncorpus of 200 files: ripgrep as a process (start-up, reading, printing) against ours in memory, formatting nothing")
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
print(f"\nload average: {sys.argv[6]} at the start, {sys.argv[7]} at the end; the sides in turn, median of the rounds")
PY
