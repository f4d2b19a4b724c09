// Sets format_bench's figures beside the Node peers' and checks the outputs agree.
//   node report.mjs OUTDIR    (ours.json and peers.json in OUTDIR)
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
const ours = JSON.parse(fs.readFileSync(path.join(dir, 'ours.json'), 'utf8'));
const peers = JSON.parse(fs.readFileSync(path.join(dir, 'peers.json'), 'utf8'));
const same = (a, b) => fs.readFileSync(path.join(dir, a)).equals(fs.readFileSync(path.join(dir, b)));

console.log(`Script engine round trip of an empty request: ${ours.round_trip_ms.toFixed(2)} ms`);
console.log('Format Source Code, command to text applied (median ms) vs js-beautify in Node');
for (const o of ours.format) {
    const p = peers.format.find((x) => x.name === o.name);
    console.log(`  ${o.name.padEnd(18)} ours ${o.median_ms.toFixed(1).padStart(8)} (in page ${o.in_page_ms.toFixed(1)})` +
                `  node ${p.median_ms.toFixed(1).padStart(8)}` +
                `  ratio ${(o.median_ms / p.median_ms).toFixed(2)}  identical ${same(o.name + '.ours', o.name + '.node')}` +
                (o.error ? `  error: ${o.error}` : ''));
}
const byName = (list) => [...list].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))
    .map((e) => ({ name: e.name, type: e.type, start: e.start, end: e.end, defEnd: e.defEnd,
                   children: e.children ? byName(e.children) : undefined }));
console.log('Outline, keystroke to tree (median ms) vs parse and walk in Node');
console.log(`  jquery.js          ours ${ours.outline['jquery.js'].toFixed(1)}  node ${peers.outline['jquery.js'].toFixed(1)}` +
            `  ratio ${(ours.outline['jquery.js'] / peers.outline['jquery.js']).toFixed(2)}`);
for (const name of ['jquery.js', 'esprima.js', 'bootstrap.js']) {
    const a = JSON.stringify(byName(JSON.parse(fs.readFileSync(path.join(dir, name + '.outline.json'), 'utf8'))));
    const b = JSON.stringify(byName(JSON.parse(fs.readFileSync(path.join(dir, name + '.node-outline.json'), 'utf8'))));
    console.log(`  ${name.padEnd(18)} same names, nesting and positions: ${a === b}`);
}
console.log('Caret follow, one move (us)');
for (const c of ours.outline.caret)
    console.log(`  ${c.name.padEnd(28)} median ${c.median_us.toFixed(1)}  max ${c.max_us.toFixed(1)}  (${c.declarations} entries)`);
