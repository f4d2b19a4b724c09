// Prints the command search comparison from the files run.sh collects in DIR: ours.json
// (commands_bench --keystrokes), hits.json (--hits), peers.json (peers.mjs), latency.json
// (menu_latency_bench).

import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
const read = (name) => JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8'));
const ours = read('ours.json');
const hits = read('hits.json');
const peers = read('peers.json');
const latency = read('latency.json');
const queries = JSON.parse(fs.readFileSync(path.join(dir, 'queries.json'), 'utf8'));

console.log('Per keystroke (median / p95, microseconds):');
console.log('captions  substring (ours)     ' + Object.keys(peers).map((p) => p.padEnd(22)).join(''));
ours.forEach((row, i) => {
    const cells = Object.values(peers).map((p) => {
        const t = p.timings[i];
        return `${t.medianUs.toFixed(2)} / ${t.p95Us.toFixed(2)}`.padEnd(22);
    });
    console.log(`${String(row.captions).padEnd(10)}${`${row.medianUs.toFixed(2)} / ${row.p95Us.toFixed(2)}`.padEnd(21)}${cells.join('')}`);
});
console.log('Per keystroke, median CPU time (microseconds; ours the thread\'s, a peer its process\'s):');
ours.forEach((row, i) => {
    const cells = Object.values(peers).map((p) => p.timings[i].cpuMedianUs.toFixed(2).padEnd(22));
    console.log(`${String(row.captions).padEnd(10)}${row.cpuMedianUs.toFixed(2).padEnd(21)}${cells.join('')}`);
});
const fastestPeer = Math.min(...Object.values(peers).map((p) => p.timings[0].medianUs));
console.log(`73 captions: ${(fastestPeer / ours[0].medianUs).toFixed(1)}x faster than the faster peer`);
console.log(`7,300 / 73 captions: ${(ours[2].medianUs / ours[0].medianUs).toFixed(0)}x the time for 100x the captions`);
console.log(`Keystroke to repainted item list: median ${latency.medianMs.toFixed(2)} ms, p95 ${latency.p95Ms.toFixed(2)} ms`);

console.log('\nQuery                 intended                  ours  ' + Object.keys(peers).map((p) => p.padEnd(20)).join(''));
const count = (ranks, k) => ranks.filter((r) => r.rank >= 1 && r.rank <= k).length;
queries.forEach((q, i) => {
    const peerRanks = Object.values(peers).map((p) => String(p.ranks[i].rank || '-').padEnd(20));
    console.log(`${q.query.padEnd(22)}${q.intended.padEnd(26)}${String(hits[i].rank || '-').padEnd(6)}${peerRanks.join('')}`);
});
console.log(`\nhit@1: ours ${count(hits, 1)}/${hits.length}, ` +
    Object.entries(peers).map(([n, p]) => `${n} ${count(p.ranks, 1)}/${p.ranks.length}`).join(', '));
console.log(`hit@3: ours ${count(hits, 3)}/${hits.length}, ` +
    Object.entries(peers).map(([n, p]) => `${n} ${count(p.ranks, 3)}/${p.ranks.length}`).join(', '));
