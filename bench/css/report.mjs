// Prints the table of run.sh from its JSON files: medians in MiB/s (of CPU time), and how
// many times faster ParseCSSText is than each parser beside it. css-tree and postcss are
// their parse() alone; lightningcss has no parse-only call from JavaScript, so its column is
// transform(): parse and print.
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
// Google Benchmark writes NaN for the spread of a counter that is 0 in every repetition.
const read = (name) =>
    JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8').replace(/\b-?nan\b|\bNaN\b/gi, 'null'));
const peers = read('peers.json');

function medians(file) {
    const rates = {};
    for (const b of read(file).benchmarks) {
        if (b.aggregate_name !== 'median') continue;
        const [kind, input] = b.run_name.split('/');
        (rates[input] ??= {})[kind] = b.bytes_per_second / 1048576;
        // Google Benchmark's rate is over CPU time; the same bytes over the wall clock:
        rates[input][`${kind}:wall`] = b.bytes_per_second * b.cpu_time / b.real_time / 1048576;
        if (kind === 'TokenizeCss')
            rates[input].faults = b.faults;
    }
    return rates;
}
const steady = medians('steady.json');
const defaults = medians('defaults.json');
const fresh = medians('fresh.json');

const fmt = (x) => (x === undefined ? '-' : x.toFixed(1));
const rows = [['input', 'mode', 'ParseCSSText', 'new list', 'CSSTokenizer', 'tokens to list',
               'TokenizeCss', 'faults', 'mycss', 'lightningcss p+p', 'css-tree', 'postcss', 'x mycss',
               'x lightningcss p+p', 'x css-tree', 'x postcss']];
for (const input of Object.keys(steady)) {
    const node = Object.fromEntries(peers.filter((p) => p.input === input)
                                        .map((p) => [p.peer, p.mbPerSec]));
    for (const [mode, rates] of [['steady', steady], ['defaults', defaults], ['fresh', fresh]]) {
        const r = rates[input] ?? {};
        const ours = r.ParseCSSText;
        rows.push([input, mode, fmt(ours), fmt(r.ParseCSSTextNewList), fmt(r.CSSTokenizer),
                   fmt(r.CSSTokenizerToList), fmt(r.TokenizeCss), r.faults === undefined ? '-' : r.faults.toFixed(0),
                   fmt(r.mycss), fmt(node.lightningcss), fmt(node['css-tree']), fmt(node.postcss),
                   fmt(ours / r.mycss), fmt(ours / node.lightningcss),
                   fmt(ours / node['css-tree']), fmt(ours / node.postcss)]);
    }
}
const widths = rows[0].map((_, c) => Math.max(...rows.map((row) => row[c].length)));
for (const row of rows)
    console.log(row.map((cell, c) => cell.padStart(widths[c])).join('  '));
console.log('\nMiB/s (medians of the repetitions, CPU time); Node peers timed in-process after warm-up, their');
console.log('figures shared by every mode; lightningcss p+p is transform() (parse and print),');
console.log('css-tree and postcss their parse() alone. faults: page faults per TokenizeCss call.');

// The same in wall-clock time, steady mode: what a loaded machine disturbs more, and where the
// Node peers' collector threads do not count.
const wall = [['input', 'ParseCSSText', 'mycss', 'lightningcss p+p', 'css-tree', 'postcss', 'x mycss',
               'x lightningcss p+p', 'x css-tree', 'x postcss']];
for (const input of Object.keys(steady)) {
    const node = Object.fromEntries(peers.filter((p) => p.input === input)
                                        .map((p) => [p.peer, p.mbPerSecWall]));
    const r = steady[input];
    const ours = r['ParseCSSText:wall'];
    wall.push([input, fmt(ours), fmt(r['mycss:wall']), fmt(node.lightningcss), fmt(node['css-tree']),
               fmt(node.postcss), fmt(ours / r['mycss:wall']), fmt(ours / node.lightningcss),
               fmt(ours / node['css-tree']), fmt(ours / node.postcss)]);
}
const wallWidths = wall[0].map((_, c) => Math.max(...wall.map((row) => row[c].length)));
console.log('\nWall-clock MiB/s, steady mode:');
for (const row of wall)
    console.log(row.map((cell, c) => cell.padStart(wallWidths[c])).join('  '));
const load = (name) => { try { return fs.readFileSync(path.join(dir, name), 'utf8').trim(); } catch { return '?'; } };
console.log(`load average: ${load('load-start')} at the start, ${load('load')} at the end`);
