// Prints completion_bench's figures beside the peers', medians with medians (our p50 over
// every call against the peer's median):
//   keystroke: the keystroke with the parse it needs on both sides (ours Keystroke/*, the
//              peer's new document, parse and doComplete); "editor" is what our editor runs
//              on a page's keystroke, the parse being on a worker (EditorKeystroke/*)
//   call:      the context and the items alone, over a parse made beforehand, on both sides
// Each pair is given in CPU time (our thread's, the peer process's) with its ratio, then in
// wall-clock time with its ratio; on a loaded machine the CPU figures are the ones to trust.
// ratio = peer / ours (above 1: ours is faster).
//   node report.mjs ours.json peers.json [loadavg-before] [loadavg-after]
import fs from 'node:fs';

const ours = JSON.parse(fs.readFileSync(process.argv[2], 'utf8')).benchmarks;
const peers = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const find = (name) => ours.find((b) => b.name === name);
const f = (x, w = 8) => (x === undefined ? '-' : x.toFixed(3)).padStart(w);
const r = (x) => x.toFixed(1).padStart(7);
const pair = (ourCpu, peerCpu, ourWall, peerWall) =>
    `${f(ourCpu)} ${f(peerCpu, 9)} ${r(peerCpu / ourCpu)} | ${f(ourWall)} ${f(peerWall, 9)} ${r(peerWall / ourWall)}`;

console.log('ms median               keystroke with parse: CPU ours   peer   ratio | wall ours   peer   ratio |' +
            ' editor CPU |      call: CPU ours   peer   ratio | wall ours   peer   ratio | items ours/peer');
for (const [key, peer] of Object.entries(peers)) {
    const name = key.replace(/-/g, '/');
    const k = find(`Keystroke/${name}`);
    const c = find(`Call/${name}`);
    if (!k || !c)
        continue;
    const e = find(`EditorKeystroke/${name}`);
    console.log(`${key.padEnd(22)}${' '.repeat(18)}` +
                pair(k.cpu_p50_us / 1000, peer.keystroke.cpuMedian, k.p50_us / 1000, peer.keystroke.median) +
                ` | ${e ? f(e.cpu_p50_us / 1000, 10) : '         -'} | ${' '.repeat(8)}` +
                pair(c.cpu_p50_us / 1000, peer.call.cpuMedian, c.p50_us / 1000, peer.call.median) +
                ` | ${c.items}/${peer.items}`);
}
const memory = ours.find((b) => b.name.startsWith('TokenListMemory'));
if (memory)
    console.log(`token list of the ${memory.sheet_MiB.toFixed(2)} MiB sheet: ${memory.MiB.toFixed(1)} MiB (${Math.round(memory.tokens)} tokens)`);
if (process.argv[4])
    console.log(`load average: ${process.argv[4]} at the start, ${process.argv[5] ?? '?'} at the end`);
console.log(`CSS values: on a sheet of its own ("a { color: re") the peer offers 180 items
(148 named colours, 26 colour functions, 5 keywords, var()) and ours 186 (the named colours
and functions, currentColor, the system colours, light-dark(), the CSS-wide keywords). On
Bootstrap's sheet the peer adds every colour the sheet writes (247) and every custom
property it declares (449, as var() candidates), unfiltered by what was typed: 876. Ours
offers no colours or custom properties read from the sheet, so the value rows' lists differ
in kind, and the peer's larger list is part of its cost.`);
