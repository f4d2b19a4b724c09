// Prints completion_bench's figures beside the peers': per keystroke and the UI-thread call.
//   node report.mjs ours.json peers.json
import fs from 'node:fs';

const ours = JSON.parse(fs.readFileSync(process.argv[2], 'utf8')).benchmarks;
const peers = JSON.parse(fs.readFileSync(process.argv[3], 'utf8'));
const find = (name) => ours.find((b) => b.name === name);
const ms = (b) => b.real_time / (b.time_unit === 'us' ? 1000 : b.time_unit === 'ns' ? 1e6 : 1);
const f = (x) => x.toFixed(3).padStart(9);

console.log('input                   keystroke ms: ours      peer  ratio | call ms: ours p50  p99   peer p50  p99');
for (const [key, peer] of Object.entries(peers)) {
    const name = key.replace(/-/g, '/');
    const k = find(`Keystroke/${name}`);
    const c = find(`Call/${name}`);
    if (!k || !c)
        continue;
    console.log(`${key.padEnd(24)}${f(ms(k))} ${f(peer.keystroke.median)} ${(peer.keystroke.median / ms(k)).toFixed(1).padStart(6)}x |` +
                `${f(c.p50_us / 1000)}${f(c.p99_us / 1000)} ${f(peer.call.median)}${f(peer.call.p99)}  items ${c.items}/${peer.items}`);
}
const memory = ours.find((b) => b.name.startsWith('TokenListMemory'));
if (memory)
    console.log(`token list of the ${memory.sheet_MiB.toFixed(2)} MiB sheet: ${memory.MiB.toFixed(1)} MiB (${Math.round(memory.tokens)} tokens)`);
