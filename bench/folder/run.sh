#!/usr/bin/env bash
# The folder benchmark beside find and fdfind, on the same folders in the page cache:
#   bench/folder/run.sh [path/to/folder_bench [benchmark flags...]]
#       (default: build/bench/bench/folder/folder_bench; the flags go to folder_bench)
# Lays out the generated tree (make-tree.py) under ${VANTLE_FOLDER_TREE:-/tmp/vantle-folder-tree}
# and uses ${VANTLE_FOLDER_SYSTEM:-/usr/share} as the system folder. hyperfine and fd-find
# come from scripts/install-deps.sh.
# Like with like: `find DIR` with its output to /dev/null against our List/* row (walk, every
# path printed to /dev/null, tree freed); find's start-up on its own is timed on an empty
# folder. Our Load/* rows (walk and sort, nothing printed, tree freed untimed) are the
# worker's part of the pane and are no comparison with find. Times are medians; the ratio
# is of CPU time (find's user + system, our thread's), the wall clock beside it. The sides
# run in turn, round after round (find, ours, find, ours...), so that a change of the
# machine's load falls on both; each side's figure is the median of its rounds
# (VANTLE_BENCH_ROUNDS, default 3). The pane's other rows run once after them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/folder/folder_bench}
shift || true
tree=${VANTLE_FOLDER_TREE:-/tmp/vantle-folder-tree}
system=${VANTLE_FOLDER_SYSTEM:-/usr/share}
export VANTLE_FOLDER_TREE=$tree VANTLE_FOLDER_SYSTEM=$system

[ -d "$tree" ] || python3 "$here/make-tree.py" "$tree"
if ! command -v fdfind >/dev/null || ! command -v hyperfine >/dev/null; then
    echo "fd-find and hyperfine are missing: run scripts/install-deps.sh" >&2
    exit 2
fi

rounds=${VANTLE_BENCH_ROUNDS:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "load average at the start: $(cat /proc/loadavg)"
mkdir "$out/empty" "$out/rounds"
merge() { node "$here/../support/merge-rounds.mjs" "$@"; }
hyperfine -N --warmup 3 --min-runs 30 --output=null --export-json "$out/startup.json" "find $out/empty" >/dev/null
ours() {
    QT_QPA_PLATFORM=offscreen "$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        --benchmark_format=json "$@" 2>/dev/null
}
for round in $(seq "$rounds"); do
    i=0
    for dir in "$tree" "$system"; do
        hyperfine -N --warmup 3 --min-runs 15 --output=null --export-json "$out/rounds/peers$i-$round.json" \
            "find $dir" "find $dir -printf '%s %T@ %p\n'" "fdfind -uu -j1 . $dir" >/dev/null
        i=$((i + 1))
    done
    ours --benchmark_filter='^(List|Walk|Load)/' "$@" >"$out/rounds/ours-$round.json"
done
merge "$out"/rounds/ours-*.json >"$out/ours.json"
i=0
for dir in "$tree" "$system"; do
    echo "== $dir: $(find "$dir" -mindepth 1 | wc -l) entries"
    merge "$out"/rounds/peers$i-*.json >"$out/peers$i.json"
    python3 - "$out/peers$i.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"  {r['command']:<60} {r['median'] * 1000:8.1f} ms wall  {(r['user'] + r['system']) * 1000:8.1f} ms CPU")
PY
    i=$((i + 1))
done
python3 - "$out/ours.json" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))['benchmarks']:
    if b.get('aggregate_name') == 'median':
        print(f"  ours {b['run_name']:<55} {b['real_time']:8.1f} ms wall  {b['cpu_time']:8.1f} ms CPU")
PY
python3 - "$out/startup.json" "$out/peers0.json" "$out/peers1.json" "$out/ours.json" <<'PY'
import json, sys
cpu = lambda r: (r['user'] + r['system']) * 1000
start = json.load(open(sys.argv[1]))['results'][0]
ours = {b['run_name']: b for b in json.load(open(sys.argv[4]))['benchmarks'] if b.get('aggregate_name') == 'median'}
print(f"\nfind's start-up (an empty folder): {start['median'] * 1000:.1f} ms wall, {cpu(start):.1f} ms CPU")
for name, peers in (('generated', sys.argv[2]), ('system', sys.argv[3])):
    find = json.load(open(peers))['results'][0]
    ours_list = next(b for key, b in ours.items() if key.startswith(f'List/{name}/'))
    print(f"{name:10} find > /dev/null {cpu(find):7.1f} ms CPU ({find['median'] * 1000:.1f} wall)  "
          f"List {ours_list['cpu_time']:7.1f} ms CPU ({ours_list['real_time']:.1f} wall)  "
          f"ratio find/ours {cpu(find) / ours_list['cpu_time']:.2f} CPU, "
          f"{find['median'] * 1000 / ours_list['real_time']:.2f} wall")
PY
echo "load average at the end: $(cat /proc/loadavg); $rounds rounds, the sides in turn"
echo "the pane's other rows, once:"
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_counters_tabular=true --benchmark_filter='^(Memory|Pane|Filter|Follow|Churn)' "$@"
