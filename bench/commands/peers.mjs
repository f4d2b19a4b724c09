// The Node peers of the command search benchmark, measured inside one Node process on the
// captions and queries that commands_bench --write-inputs=DIR writes: VS Code's fuzzyScore
// (@vtsls/vscode-fuzzy) and fzf's algorithm (fzf). Module loading is outside the timings;
// each keystroke's search is warmed up first.
//
//   node peers.mjs DIR    per-keystroke timings and each query's rank, as JSON
//
// A keystroke's search is what a menu needs for its list: every caption scored, the matches
// sorted best first (fzf sorts itself), over the 73 captions and the same repeated to 730
// and 7,300.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(path.resolve(process.cwd(), 'package.json'));
const vscode = require('@vtsls/vscode-fuzzy');
const { Fzf } = await import(require.resolve('fzf').replace(/fzf\.umd\.js$/, 'fzf.es.js'));

const dir = process.argv[2];
const captions = JSON.parse(fs.readFileSync(path.join(dir, 'captions.json'), 'utf8'));
const queries = JSON.parse(fs.readFileSync(path.join(dir, 'queries.json'), 'utf8'));

function keystrokes() {
    const texts = [];
    for (const { query } of queries)
        for (let n = 1; n <= query.length; ++n) texts.push(query.slice(0, n));
    return texts;
}

function repeated(times) {
    const list = [];
    for (let i = 0; i < times; ++i) list.push(...captions);
    return list;
}

// Each returns the matching entries, best first.
function makeVscode(list) {
    const lows = list.map((c) => c.caption.toLowerCase());
    return (query) => {
        const low = query.toLowerCase();
        const scored = [];
        for (let i = 0; i < list.length; ++i) {
            const score = vscode.fuzzyScore(query, low, 0, list[i].caption, lows[i], 0,
                                             { firstMatchCanBeWeak: true, boostFullMatch: true });
            if (score) scored.push({ entry: list[i], score: score[0], index: i });
        }
        scored.sort((a, b) => b.score - a.score || a.index - b.index);
        return scored.map((s) => s.entry);
    };
}

function makeFzf(list) {
    const finder = new Fzf(list, { selector: (c) => c.caption });
    return (query) => finder.find(query).map((r) => r.item);
}

const peers = { 'vscode-fuzzyScore': makeVscode, 'fzf': makeFzf };

function percentile(values, fraction) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(fraction * (sorted.length - 1))];
}

function time(search, rounds) {
    const texts = keystrokes();
    for (const text of texts) for (let i = 0; i < 20; ++i) search(text); // warm-up: JIT
    const times = [];
    const cpu = [];
    for (const text of texts) {
        const c0 = process.cpuUsage();
        const t0 = process.hrtime.bigint();
        for (let i = 0; i < rounds; ++i) search(text);
        times.push(Number(process.hrtime.bigint() - t0) / 1e3 / rounds);
        const c = process.cpuUsage(c0); // the process's: the collector's helper threads too
        cpu.push((c.user + c.system) / rounds);
    }
    return { keystrokes: texts.length, medianUs: percentile(times, 0.5), p95Us: percentile(times, 0.95),
             cpuMedianUs: percentile(cpu, 0.5) };
}

const result = {};
for (const [name, make] of Object.entries(peers)) {
    const timings = [];
    for (const times of [1, 10, 100]) {
        const list = repeated(times);
        timings.push({ captions: list.length, ...time(make(list), times === 100 ? 5 : 500) });
    }
    const search = make(captions);
    const ranks = queries.map(({ query, intended }) => {
        const found = search(query);
        return { query, rank: found.findIndex((c) => c.id === intended) + 1, matches: found.length };
    });
    result[name] = { timings, ranks };
}
process.stdout.write(JSON.stringify(result, null, 2));
