// The peer of html_element_nav_bench's keystroke: VS Code's HTML language service making
// what a path bar and an outline need from a new text, its parseHTMLDocument and
// findDocumentSymbols, in one Node process after warm-up. Each keystroke types "x" in the
// middle of the page and makes a new document version, as the editor's keystroke does.
// Prints the peer's times and, given html_element_nav_bench's JSON output, ours beside
// them with the ratio.
//
//   node HtmlElementNavBench.mjs [ours.json]
import fs from 'node:fs';
import { getLanguageService } from 'vscode-html-languageservice';
import { TextDocument } from 'vscode-languageserver-textdocument';

const pages = ['/usr/share/doc/python3.11/html/library/os.html',
               '/usr/share/doc/python3.11/html/genindex-all.html'];
const html = getLanguageService();

function measure(fn) {
    for (let i = 0; i < 5; ++i) fn(); // warm-up: JIT and caches
    const times = [];
    const started = process.hrtime.bigint();
    while (times.length < 10 || (times.length < 100 && Number(process.hrtime.bigint() - started) < 5e9)) {
        const t0 = process.hrtime.bigint();
        fn();
        times.push(Number(process.hrtime.bigint() - t0) / 1e6);
    }
    const mean = times.reduce((a, b) => a + b, 0) / times.length;
    times.sort((a, b) => a - b);
    return { median: times[Math.floor(times.length / 2)], mean, runs: times.length };
}

const ours = {};
if (process.argv[2]) {
    for (const run of JSON.parse(fs.readFileSync(process.argv[2], 'utf8')).benchmarks)
        if (run.name.startsWith('BM_KeystrokeToPathBarAndOutline/') && run.run_type !== 'aggregate')
            ours[run.label] = run;
}

const rows = [];
for (const file of pages) {
    if (!fs.existsSync(file)) {
        console.error(`${file} is missing: apt-get install python3.11-doc`);
        process.exit(2);
    }
    let text = fs.readFileSync(file, 'utf8');
    const middle = Math.floor(text.length / 2);
    let version = 0;
    let symbols = 0;
    const peer = measure(() => {
        text = text.slice(0, middle) + 'x' + text.slice(middle);
        const doc = TextDocument.create('file:///page.html', 'html', ++version, text);
        symbols = html.findDocumentSymbols(doc, html.parseHTMLDocument(doc)).length;
    });
    const name = file.split('/').pop();
    const our = ours[name];
    rows.push({ page: name, kb: Math.round(fs.statSync(file).size / 1024), symbols,
                peer_median_ms: +peer.median.toFixed(1), peer_mean_ms: +peer.mean.toFixed(1),
                ours_ms: our ? +our.real_time.toFixed(2) : null,
                ratio: our ? +(peer.median / our.real_time).toFixed(1) : null });
}
console.table(rows);
