// The Node peers of format_bench, inside one Node process: js-beautify 2.0.3 with the options
// Format Source Code uses, and the outline script (parse and walk) on esprima-next. Module
// loading is outside the timings; each is warmed up twice, then the median of 7 is taken.
//
//   node peers.mjs OUTDIR    timings as JSON; writes <input>.node and <script>.node-outline.json

import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { createRequire } from 'node:module';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const require = createRequire(path.join(root, 'package.json'));
const beautify = require('js-beautify');
globalThis.esprima = require('esprima-next');
vm.runInThisContext(fs.readFileSync(path.join(root, 'resources/page-scripts/my_js_parser.js'), 'utf8'));

const out = process.argv[2];
const options = { indent_size: 1, end_with_newline: true, indent_char: '\t' };
const npm = (rel) => path.join(root, 'node_modules', rel);

function median(fn) {
    fn();
    fn();
    const ms = [];
    for (let i = 0; i < 7; ++i) {
        const t0 = process.hrtime.bigint();
        fn();
        ms.push(Number(process.hrtime.bigint() - t0) / 1e6);
    }
    return ms.sort((a, b) => a - b)[3];
}

const inputs = [
    ['jquery.js', npm('jquery/dist/jquery.js'), 1, beautify.js],
    ['jquery.js x4', npm('jquery/dist/jquery.js'), 4, beautify.js],
    ['bootstrap.css', npm('bootstrap/dist/css/bootstrap.css'), 1, beautify.css],
    ['bootstrap.min.css', npm('bootstrap/dist/css/bootstrap.min.css'), 1, beautify.css],
    ['manual.html', '/usr/share/doc/ccache/manual.html', 1, beautify.html],
];
const format = [];
for (const [name, file, copies, fn] of inputs) {
    const text = fs.readFileSync(file, 'utf8').repeat(copies);
    let result;
    const ms = median(() => { result = fn(text, options); });
    fs.writeFileSync(path.join(out, name + '.node'), result);
    format.push({ name, median_ms: ms });
}

// Offsets in code points, as the editor counts them.
function outlineInCodePoints(src, ast) {
    const cp = new Int32Array(src.length + 1);
    let n = 0;
    for (let i = 0; i < src.length; ++i) {
        cp[i] = n;
        const c = src.charCodeAt(i);
        if (!(c >= 0xd800 && c < 0xdc00 && i + 1 < src.length)) ++n;
        else cp[++i] = n++;
    }
    cp[src.length] = n;
    const walk = (obj) => Object.keys(obj)
        .filter((k) => !k.startsWith('_va_') && obj[k] && typeof obj[k] === 'object')
        .map((k) => {
            const d = obj[k];
            const entry = { name: k, type: d._va_type === 'obj' ? 1 : d._va_type === 'func' ? 2 : 0,
                            start: cp[d._va_startPos], end: cp[d._va_endPos], defEnd: cp[d._va_defEndPos] };
            const children = walk(d);
            if (children.length) entry.children = children;
            return entry;
        });
    return walk(ast);
}

const jquery = fs.readFileSync(npm('jquery/dist/jquery.js'), 'utf8');
const outline = { 'jquery.js': median(() => JSON.stringify(myJsParser.parseObjectsAndFuncs(jquery))) };
for (const [name, rel] of [['jquery.js', 'jquery/dist/jquery.js'], ['esprima.js', 'esprima/dist/esprima.js'],
                           ['bootstrap.js', 'bootstrap/dist/js/bootstrap.js']]) {
    const src = fs.readFileSync(npm(rel), 'utf8');
    fs.writeFileSync(path.join(out, name + '.node-outline.json'),
                     JSON.stringify(outlineInCodePoints(src, myJsParser.parseObjectsAndFuncs(src))));
}
process.stdout.write(JSON.stringify({ format, outline }));
