// VS Code's CSS and HTML language services on the inputs completion_bench writes
// (--write-inputs=DIR; U+0001 marks the caret), timed inside one Node process after
// warm-up: per keystroke (a new document, its parse and doComplete) and doComplete alone on
// the parse of the same text (its cached parse). Median milliseconds, as JSON.
//
//   node peers.mjs DIR
import fs from 'node:fs';
import path from 'node:path';
import { getCSSLanguageService } from 'vscode-css-languageservice';
import { getLanguageService as getHTMLLanguageService } from 'vscode-html-languageservice';
import { TextDocument } from 'vscode-languageserver-textdocument';

const css = getCSSLanguageService();
const html = getHTMLLanguageService();

function measure(fn) {
    for (let i = 0; i < 3; ++i) fn(); // warm-up: JIT and caches
    const times = [];
    const cpu = [];
    const started = process.hrtime.bigint();
    while (times.length < 5 || (times.length < 300 && Number(process.hrtime.bigint() - started) < 2e9)) {
        const c0 = process.cpuUsage();
        const t0 = process.hrtime.bigint();
        fn();
        times.push(Number(process.hrtime.bigint() - t0) / 1e6);
        const c = process.cpuUsage(c0);
        cpu.push((c.user + c.system) / 1e3);
    }
    times.sort((a, b) => a - b);
    cpu.sort((a, b) => a - b);
    return { median: times[Math.floor(times.length / 2)],
             p99: times[Math.min(times.length - 1, Math.floor(times.length * 0.99))],
             cpuMedian: cpu[Math.floor(cpu.length / 2)] };
}

const dir = process.argv[2];
const out = {};
for (const file of fs.readdirSync(dir).sort()) {
    const raw = fs.readFileSync(path.join(dir, file), 'utf8');
    const offset = raw.indexOf('\u0001');
    const text = raw.slice(0, offset) + raw.slice(offset + 1);
    const isCss = file.endsWith('.css');
    const lang = isCss ? 'css' : 'html';
    const parse = (doc) => (isCss ? css.parseStylesheet(doc) : html.parseHTMLDocument(doc));
    const complete = (doc, parsed) => (isCss ? css : html).doComplete(doc, doc.positionAt(offset), parsed);
    let version = 0;
    const keystroke = measure(() => {
        const doc = TextDocument.create(`file:///x.${lang}`, lang, ++version, text);
        return complete(doc, parse(doc));
    });
    const doc = TextDocument.create(`file:///x.${lang}`, lang, 1, text);
    const parsed = parse(doc);
    const call = measure(() => complete(doc, parsed));
    out[file.replace(/\.(css|html)$/, '')] = { keystroke, call, items: complete(doc, parsed).items.length };
}
console.log(JSON.stringify(out, null, 1));
