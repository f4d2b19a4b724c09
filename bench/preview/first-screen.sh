#!/usr/bin/env bash
# The program's first screen of a 20 MB page, timed where the user sees it:
#   bench/preview/first-screen.sh [path/to/vantle]
#       (default: build/bench/bin/vantle; first_screen_watch from the same tree)
# Lays out two pages of about 20 MB in a temporary folder, as MakeHugePage in
# PreviewLatencyBench.cpp does: one document, and many documents concatenated (each with
# its own head, sheet link, style and script). The first chapter's heading is magenta.
# Each round starts the program on one page in a fresh home folder under Xvfb (1600x1000)
# and first_screen_watch reports, from the start of the process, when its window first
# showed and when the heading did. The pages take turns, round after round
# (VANTLE_BENCH_ROUNDS, default 5); each figure is the median of its rounds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=${1:-$root/build/bench/bin/vantle}
watch=$(dirname "$program")/../bench/preview/first_screen_watch
rounds=${VANTLE_BENCH_ROUNDS:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

python3 - "$out" <<'PY'
import sys
folder = sys.argv[1]
head = ('<meta charset="utf-8"><meta name="viewport" content="width=device-width">'
        '<title>Chapter {0}</title><link rel="stylesheet" href="site.css">'
        '<style>.note {{ border: 1px solid #ccc; padding: 4px }} h1 {{ margin-top: 0 }}</style>'
        '<script>window.chapters = (window.chapters || 0) + 1;</script>')
def section(i):
    style = ' style="background: #ff00ff"' if i == 0 else ''
    text = ('<div class="nav"><a href="#prev">Prev</a> | <a href="#next">Next</a></div>'
            '<h1%s>Chapter %d</h1>\n' % (style, i))
    for p in range(40):
        text += ('<p class="note">Paragraph %d of the chapter, with <b>bold</b>, <i>italic</i> '
                 'and <a href="#p%d">a link</a> in its text, and enough words to wrap over '
                 'more than one line of the page.</p>\n<table><tr><td>%d</td><td><code>'
                 'SELECT %d</code></td></tr></table>\n' % (p, p, p, p))
    return text
def page(concatenated, size=20 * 1000 * 1000):
    parts, total, i = [], 0, 0
    if not concatenated:
        parts.append('<!DOCTYPE html><html><head>' + head.format(0) + '</head><body>')
    while total < size:
        part = section(i)
        if concatenated:
            part = ('<!DOCTYPE html><html><head>' + head.format(i) + '</head><body>' + part +
                    '</body></html>\n')
        parts.append(part)
        total += len(part)
        i += 1
    if not concatenated:
        parts.append('</body></html>')
    return ''.join(parts)
open(folder + '/one.html', 'w').write(page(False))
open(folder + '/many.html', 'w').write(page(True))
open(folder + '/site.css', 'w').write('body { font-family: sans-serif }\n')
PY

echo "load average at the start: $(cat /proc/loadavg)"
export QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-$([ "$(id -u)" -eq 0 ] && echo 1 || echo 0)}
for round in $(seq "$rounds"); do
    for name in one many; do
        home="$out/home-$name-$round"
        mkdir -p "$home"
        line=$(HOME="$home" xvfb-run -a -s "-screen 0 1600x1000x24" \
            "$watch" 60 "$program" "$out/$name.html" 2>/dev/null) || line="$line (no first screen)"
        echo "$name $line" | tee -a "$out/rounds.txt"
    done
done
echo "load average at the end: $(cat /proc/loadavg)"
python3 - "$out/rounds.txt" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, window, screen = line.split()[:3]
    rows.setdefault(name, []).append((int(window.split('=')[1]), int(screen.split('=')[1])))
for name, runs in rows.items():
    shown = [s for _, s in runs if s >= 0]
    print('%s.html (20 MB): window %d ms, first screen %s ms (median of %d rounds, %d without it)'
          % (name, statistics.median(w for w, _ in runs),
             int(statistics.median(shown)) if shown else 'never', len(runs), len(runs) - len(shown)))
PY
