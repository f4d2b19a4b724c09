// The Node peers of the CSS benchmark, measured inside one Node process on the files the
// C++ benchmark writes (css_bench --write-inputs=DIR): lightningcss, css-tree and postcss.
// Start-up and module loading are outside the timings; each parse is warmed up first.
//
//   node peers.mjs DIR            timings of every peer on every *.css file of DIR, as JSON
//   node peers.mjs --count FILE   css-tree's count of style rules and declarations
//
// css-tree and postcss are timed on their parse() alone (css-tree with positions, as our
// rule model keeps them). lightningcss offers no parse-only call from JavaScript: its
// transform() parses and prints the sheet, so its row is parse + print and overstates the
// cost of its parse. Each figure is the median of the runs, in wall time and in the
// process's CPU time (process.cpuUsage: the main thread and the collector's helpers); the
// report compares CPU time with css_bench's, which stays meaningful on a loaded machine.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(path.resolve(process.cwd(), 'package.json'));
const lightningcss = require('lightningcss');
const csstree = require('css-tree');
const postcss = require('postcss');

const peers = {
    'lightningcss': (text, buffer) =>
        lightningcss.transform({ filename: 'x.css', code: buffer, minify: false, sourceMap: false,
                                 errorRecovery: true }),
    'css-tree': (text) => csstree.parse(text, { positions: true }),
    'postcss': (text) => postcss.parse(text),
};

function measure(fn, text, buffer) {
    for (let i = 0; i < 3; ++i) fn(text, buffer); // warm-up: JIT and caches
    const times = [];
    const cpu = [];
    const started = process.hrtime.bigint();
    while (times.length < 5 || (times.length < 200 &&
           Number(process.hrtime.bigint() - started) < 2e9)) {
        const c0 = process.cpuUsage();
        const t0 = process.hrtime.bigint();
        fn(text, buffer);
        times.push(Number(process.hrtime.bigint() - t0) / 1e6);
        const c = process.cpuUsage(c0);
        cpu.push((c.user + c.system) / 1e3);
    }
    const median = (list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)];
    return { ms: median(times), cpuMs: median(cpu) }; // median milliseconds
}

function countRules(file) {
    const ast = csstree.parse(fs.readFileSync(file, 'utf8'), { positions: false });
    const counts = { styleRules: 0, declarationsInStyleRules: 0, keyframeRules: 0,
                     declarationsInKeyframes: 0, declarationsInOtherAtRules: 0 };
    csstree.walk(ast, {
        enter(node) {
            const inKeyframes = this.atrule && /keyframes$/i.test(this.atrule.name);
            if (node.type === 'Rule') {
                if (inKeyframes) counts.keyframeRules++;
                else counts.styleRules++;
            } else if (node.type === 'Declaration') {
                if (inKeyframes) counts.declarationsInKeyframes++;
                else if (this.rule) counts.declarationsInStyleRules++;
                else counts.declarationsInOtherAtRules++;
            }
        },
    });
    return counts;
}

const args = process.argv.slice(2);
if (args[0] === '--count') {
    console.log(JSON.stringify({ file: args[1], ...countRules(args[1]) }));
} else {
    const dir = args[0];
    const results = [];
    for (const name of fs.readdirSync(dir).filter((f) => f.endsWith('.css')).sort()) {
        const buffer = fs.readFileSync(path.join(dir, name));
        const text = buffer.toString('utf8');
        for (const [peer, fn] of Object.entries(peers)) {
            const { ms, cpuMs } = measure(fn, text, buffer);
            results.push({ peer, input: name, bytes: buffer.length, ms, cpuMs,
                           mbPerSec: buffer.length / 1048576 / (cpuMs / 1000),
                           mbPerSecWall: buffer.length / 1048576 / (ms / 1000) });
        }
    }
    console.log(JSON.stringify(results, null, 1));
}
