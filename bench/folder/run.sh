#!/usr/bin/env bash
# The folder benchmark beside find and fdfind, on the same folders in the page cache:
#   bench/folder/run.sh [path/to/folder_bench]   (default: build/bench/bench/folder/folder_bench)
# Lays out the generated tree (make-tree.py) under ${VANTLE_FOLDER_TREE:-/tmp/vantle-folder-tree}
# and uses ${VANTLE_FOLDER_SYSTEM:-/usr/share} as the system folder. Installs the peers
# (hyperfine, fd-find) when they are missing: they serve this script only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench=${1:-$root/build/bench/bench/folder/folder_bench}
tree=${VANTLE_FOLDER_TREE:-/tmp/vantle-folder-tree}
system=${VANTLE_FOLDER_SYSTEM:-/usr/share}
export VANTLE_FOLDER_TREE=$tree VANTLE_FOLDER_SYSTEM=$system

[ -d "$tree" ] || python3 "$here/make-tree.py" "$tree"
if ! command -v fdfind >/dev/null || ! command -v hyperfine >/dev/null; then
    apt-get install -y -q fd-find hyperfine >/dev/null
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for dir in "$tree" "$system"; do
    echo "== $dir: $(find "$dir" -mindepth 1 | wc -l) entries"
    hyperfine -N --warmup 3 --min-runs 15 --output=pipe --export-json "$out/peers.json" \
        "find $dir" "find $dir -printf '%s %T@ %p\n'" "fdfind -uu -j1 . $dir" >/dev/null
    python3 - "$out/peers.json" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f"  {r['command']:<60} {r['mean'] * 1000:8.1f} ms  (median {r['median'] * 1000:.1f})")
PY
done
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_counters_tabular=true
