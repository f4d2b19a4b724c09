// The processed HTML that the live preview shows must build the same document in an HTML5
// parser as the page's own text, apart from the tessid attributes and the transformations
// listed in `Intended` below. This test feeds real pages, small pages of our own, and
// states a page passes through while it is typed, to the program's parse (through
// process_html_tool), parses the raw and the processed text with parse5 and compares the
// two documents. Any other difference is a fault and fails the test.
//
// It also checks the body the preview sends into a loaded page on an edit: put in place of
// the processed page's body, it must build the body the whole processed page builds, and the
// page shown before the edit must already have all that comes before the body as the whole
// processed page has it (doctype, html and head, the body's own tag). A
// typing state is parsed as an edit of its page, as the editor parses; where the preview
// would load the page whole instead (its head changed, or it has no body to send), the tool
// says so and there is nothing to check. --bodies off leaves this check out.
//
// node HtmlDifferentialTest.mjs --tool <process_html_tool> --corpus <folder> [--fixtures <folder>]
//   [--min-pages N] [--states N] [--show N] [--bodies on|off]
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync, existsSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { join } from 'node:path';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import { parse, parseFragment } from 'parse5';

// ---- Typing states ------------------------------------------------------------------------------

// A fixed sequence, so that a failure names a state that the next run makes again.
function makeRandom(aSeed) {
    let state = aSeed >>> 0;
    return (aBound) => {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        return state % aBound;
    };
}

// What a user's hands do to a page on the way to the next finished state: a "<" or a quote
// typed, a few characters deleted, or the text cut short (the rest not typed yet).
const Edits = [
    ['"<" typed', (t, p) => t.slice(0, p) + '<' + t.slice(p)],
    ['"</" typed', (t, p) => t.slice(0, p) + '</' + t.slice(p)],
    ['double quote typed', (t, p) => t.slice(0, p) + '"' + t.slice(p)],
    ['apostrophe typed', (t, p) => t.slice(0, p) + "'" + t.slice(p)],
    ['characters deleted', (t, p, r) => t.slice(0, p) + t.slice(p + 1 + r(6))],
    ['text cut short', (t, p) => t.slice(0, p)],
];

function typingStates(aPages, aCount) {
    const random = makeRandom(20261213);
    const states = [];
    // Smaller pages keep the run short; they have the same markup as the larger ones.
    const sources = aPages.filter((page) => page.text.length <= 12000);
    for (let i = 0; i < aCount; ++i) {
        const page = sources[random(sources.length)];
        // Edits inside markup say most about the reader: aim at a tag often.
        let pos = random(page.text.length + 1);
        if (random(2) === 0) {
            const lt = page.text.indexOf('<', pos);
            if (lt >= 0)
                pos = Math.min(page.text.length, lt + random(12));
        }
        const [what, edit] = Edits[i % Edits.length];
        // The state is parsed as an edit of the page, as the editor parses its next text.
        states.push({ name: `${page.name} with ${what} at ${pos}`, text: edit(page.text, pos, random),
                      base: page.text });
    }
    return states;
}

// A body emptied, or left with only white space or only a comment, as selecting its content
// and deleting or replacing it leaves it: an empty body is a body, and the page must show it
// so. Each page with a body tag and its end tag gives the three.
const BodyContents = [['emptied', ''], ['of only white space', '\n  \n'], ['of only a comment', '<!-- gone -->']];

function emptiedBodyStates(aPages) {
    const states = [];
    for (const page of aPages) {
        const open = /<body\b[^>]*>/i.exec(page.text);
        const close = page.text.toLowerCase().lastIndexOf('</body>');
        if (!open || close < open.index + open[0].length)
            continue;
        const from = open.index + open[0].length;
        for (const [what, content] of BodyContents)
            states.push({ name: `${page.name} with its body ${what}`, base: page.text,
                          text: page.text.slice(0, from) + content + page.text.slice(close) });
    }
    return states;
}

// A paragraph's lines deleted from the end of the body's line to the start of its end tag's,
// in a text without a final line end.
const EmptiedBodyExample = {
    name: 'a body emptied by deleting its lines',
    base: '<html><body>\n<p id="x">Hello world</p>\n</body></html>',
    text: '<html><body></body></html>',
};

// Our pages whose body a browser builds otherwise than from the body element's own text.
const BodyFixtures = ['content-after-body.html', 'content-after-html.html', 'ids-and-bodies.html',
                      'second-body-tag.html', 'two-documents.html'];

// ---- The program's processed HTML ---------------------------------------------------------------

// Several tool processes at once, each with a share of the pages in order.
async function processAll(aPages, aProcesses, aTool, aFail) {
    const share = Math.ceil(aPages.length / aProcesses);
    const runs = [];
    for (let from = 0; from < aPages.length; from += share)
        runs.push(processShare(aPages.slice(from, from + share), aTool, aFail));
    return (await Promise.all(runs)).flat();
}

function processShare(aPages, aTool, fail) {
    return new Promise((resolve) => {
        const child = spawn(aTool, [], { stdio: ['pipe', 'pipe', 'pipe'] });
        const out = [];
        const err = [];
        child.stdout.on('data', (chunk) => out.push(chunk));
        child.stderr.on('data', (chunk) => err.push(chunk));
        child.on('error', (e) => fail(`process_html_tool failed: ${e}`));
        // A tool that stopped early says why on its standard error, read when it closes.
        child.stdin.on('error', () => {});
        child.on('close', (code) => {
            if (code !== 0)
                fail(`process_html_tool failed: ${Buffer.concat(err).toString()}`);
            const bytes = Buffer.concat(out);
            const frames = [];
            for (let at = 0; at < bytes.length;) {
                const size = bytes.readUInt32LE(at);
                frames.push(bytes.subarray(at + 4, at + 4 + size).toString('utf8'));
                at += 4 + size;
            }
            // The processed page; what the preview does on the edit: the body it sends into
            // the page ("B"), or why it loads the page whole ("W"); the patch it tries first;
            // the processed page shown before the edit, which the body or patch goes into.
            const results = [];
            for (let i = 0; i + 3 < frames.length; i += 4) {
                const sends = frames[i + 1];
                let patch = null;
                if (frames[i + 2] !== '') {
                    const fields = frames[i + 2].split('\0', 4);
                    const [elementId, tagName, afterId, beforeId] = fields;
                    const innerHtml = frames[i + 2].slice(fields.join('\0').length + 1);
                    patch = { elementId, tagName, afterId, beforeId, innerHtml,
                              baseProcessed: frames[i + 3] };
                }
                results.push({ processed: frames[i],
                               shown: frames[i + 3] !== '' ? frames[i + 3] : null,
                               body: sends[0] === 'B' ? sends.slice(1) : null,
                               wholeLoad: sends[0] === 'W' ? sends.slice(1) : null,
                               patch });
            }
            if (results.length !== aPages.length)
                fail(`process_html_tool answered ${results.length} of ${aPages.length} pages`);
            resolve(results);
        });
        const send = (aKind, aText) => {
            const bytes = Buffer.from(aKind + aText, 'utf8');
            const length = Buffer.alloc(4);
            length.writeUInt32LE(bytes.length);
            child.stdin.write(length);
            child.stdin.write(bytes);
        };
        for (const page of aPages) {
            if (page.base === undefined) {
                send('p', page.text);
            } else {
                send('b', page.base);
                send('e', page.text);
            }
        }
        child.stdin.end();
    });
}

// ---- Documents as lines -------------------------------------------------------------------------

const Namespaces = {
    'http://www.w3.org/1999/xhtml': '',
    'http://www.w3.org/2000/svg': 'svg:',
    'http://www.w3.org/1998/Math/MathML': 'math:',
};

// The document in document order, one line per node with its depth; tessid left out, and
// the normalisations of the intended transformations applied to both sides alike.
function documentLines(aHtml, aNormalize) {
    const doc = typeof aHtml === 'string' ? parse(aHtml) : aHtml;
    const lines = [`mode ${doc.mode}`];
    const walk = (aNode, aDepth) => {
        const pad = aDepth.toString().padStart(3, ' ') + ' ';
        let line;
        switch (aNode.nodeName) {
        case '#documentType':
            line = `<!DOCTYPE ${aNode.name} "${aNode.publicId}" "${aNode.systemId}">`;
            break;
        case '#text':
            line = JSON.stringify(aNode.value);
            break;
        case '#comment':
            line = `<!--${JSON.stringify(aNormalize.comment(aNode.data))}-->`;
            break;
        default: {
            const ns = Namespaces[aNode.namespaceURI] ?? `{${aNode.namespaceURI}}`;
            const attrs = aNode.attrs
                .filter((a) => a.name !== 'tessid')
                .map((a) => ` ${a.prefix ? a.prefix + ':' : ''}${a.name}=${JSON.stringify(a.value)}`)
                .join('');
            line = `<${ns}${aNode.tagName}${attrs}>`;
        }
        }
        if (aNode.nodeName === 'title' && aNode.namespaceURI === 'http://www.w3.org/1999/xhtml') {
            lines.push(pad + line);
            const text = aNode.childNodes.map((c) => c.value ?? '').join('');
            lines.push(`${(aDepth + 1).toString().padStart(3, ' ')} title ${JSON.stringify(aNormalize.title(text))}`);
            return;
        }
        lines.push(pad + line);
        for (const child of aNode.childNodes ?? [])
            walk(child, aDepth + 1);
        if (aNode.content)
            walk(aNode.content, aDepth + 1);
    };
    for (const child of doc.childNodes)
        walk(child, 0);
    return lines;
}

// ---- Intended transformations -------------------------------------------------------------------

const Exact = { comment: (d) => d, title: (t) => t };

// Each with its reason. A normalisation is applied to both documents alike; a rewrite turns
// the raw text into what the program means to show. A difference is intended only when
// some combination of them makes the two documents equal.
const Intended = [
    {
        name: 'title white space',
        reason: 'the title is written with its white space compacted and trimmed, as the page title shows it',
        normalize: { title: (t) => t.replace(/[\t\n\f\r ]+/g, ' ').trim() },
    },
    {
        name: 'comment closed by "--->"',
        reason: 'the run of dashes before a comment\'s ">" closes it, so "<!-- a --->" is written "<!-- a -->"',
        normalize: { comment: (d) => d.replace(/-+$/, '') },
    },
    {
        name: 'PHP marker',
        reason: 'a PHP block that includes no file is shown as a grey "<php>" marker',
        rewrite: (aRaw) => aRaw.replace(/<\?php[\s\S]*?(\?>|$)/gi, '<span style="color:gray">&lt;php&gt;</span>'),
    },
    {
        name: 'tag completed at the end of the text',
        reason: 'a tag cut short by the end of the text is written whole ("<div class=" as "<div class>"), so the element being typed shows',
        // The text ends inside a tag (perhaps inside a quoted value holding ">"): closing it
        // at the end changes nothing before it.
        rewrites: (aRaw) => ['>', '">', "'>", '"">', "''>"].map((end) => aRaw + end),
    },
];

function combined(aTransforms) {
    return {
        comment: (d) => aTransforms.reduce((v, t) => (t.normalize?.comment ? t.normalize.comment(v) : v), d),
        title: (x) => aTransforms.reduce((v, t) => (t.normalize?.title ? t.normalize.title(v) : v), x),
    };
}

function subsets(aItems) {
    return aItems.reduce((all, item) => all.concat(all.map((s) => [...s, item])), [[]]);
}

function firstDifference(aA, aB) {
    let i = 0;
    while (i < aA.length && i < aB.length && aA[i] === aB[i])
        ++i;
    return i;
}

function findBody(aNode) {
    if (aNode.nodeName === 'body')
        return aNode;
    for (const child of aNode.childNodes ?? []) {
        const body = findBody(child);
        if (body)
            return body;
    }
    return null;
}

// The body's lines from aDoc; comments and white space alone between elements left out: a
// load puts comments after </html> into the document and white space after </body> into
// the body, where a swapped body has them the other way, and the page shows neither.
function bodyLines(aDoc) {
    const body = findBody(aDoc);
    const lines = documentLines(aDoc, Exact);
    const start = lines.findIndex((l) => /^ *\d+ <body[ >]/.test(l));
    if (!body || start < 0)
        return [];
    const depth = Number(lines[start].trim().split(' ')[0]);
    const out = [];
    for (let i = start + 1; i < lines.length; ++i) {
        const [d, ...rest] = lines[i].trim().split(' ');
        if (Number(d) <= depth)
            break;
        const text = rest.join(' ');
        // Text lines are JSON: white space in them is escaped.
        if (text.startsWith('<!--') || /^"(\\[tnfr]| )*"$/.test(text))
            continue;
        out.push(lines[i]);
    }
    return out;
}

// Where aLoaded, the body lines of a load of the whole page, and aOther part; null where
// they do not.
function bodyDifference(aLoaded, aOther, aOtherName) {
    const at = firstDifference(aLoaded, aOther);
    if (at === aLoaded.length && at === aOther.length)
        return null;
    const lines = (aName, aLines) =>
        `  ${`${aName}:`.padEnd(9)}${aLines.slice(Math.max(0, at - 1), at + 2).join(`\n${' '.repeat(11)}`)}`;
    return `${lines('loaded', aLoaded)}\n${lines(aOtherName, aOther)}`;
}

function replaceChildren(aElement, aHtml) {
    aElement.childNodes = parseFragment(aElement, aHtml).childNodes;
    for (const child of aElement.childNodes)
        child.parentNode = aElement;
}

// null when the body sent on an edit builds the body of the whole processed page (aLoaded,
// its body lines), else where the two part. aProcessedDoc is the processed page's document;
// its body is swapped.
function bodySwapDifference(aProcessedDoc, aLoaded, aBody) {
    if (aBody === null)
        return null;
    const body = findBody(aProcessedDoc);
    if (!body)
        return '  the processed page has no body, but a body was published';
    replaceChildren(body, aBody);
    return bodyDifference(aLoaded, bodyLines(aProcessedDoc), 'swapped');
}

// The lines of aDoc up to and including its body's start tag: what an edit sent as the body's
// content leaves as it was, from the doctype's quirks mode to the body's attributes.
function beforeBodyLines(aDoc) {
    const lines = documentLines(aDoc, Exact);
    const body = lines.findIndex((l) => /^ *\d+ <body[ >]/.test(l));
    return body < 0 ? lines : lines.slice(0, body + 1);
}

// null when the page shown before an edit (aShown, processed) has all that comes before its
// body as the whole processed page (aProcessedDoc) has it, else where the two part: the body
// sent on the edit cannot bring any of that.
function beforeBodyDifference(aShown, aProcessedDoc) {
    if (aShown === null)
        return null;
    return bodyDifference(beforeBodyLines(aProcessedDoc), beforeBodyLines(parse(aShown)), 'shown');
}

// The element the page's patch script finds: the first in document order with the tessid
// (template contents are not searched).
function findByTessid(aNode, aId) {
    if (aNode.attrs?.some((a) => a.name === 'tessid' && a.value === aId))
        return aNode;
    for (const child of aNode.childNodes ?? []) {
        const found = findByTessid(child, aId);
        if (found)
            return found;
    }
    return null;
}

// The patch the preview sends first on an edit, applied to a load of the page before it:
// 'refused' when the page's script would not apply it (it then takes the whole body, which
// the swap check covers), null when it builds the body of the whole processed page
// (aLoaded, its body lines), else where the two part.
function patchDifference(aPatch, aLoaded) {
    const doc = parse(aPatch.baseProcessed);
    const body = findBody(doc);
    const element = findByTessid(doc, aPatch.elementId);
    let inBody = false;
    for (let node = element; node && !inBody; node = node.parentNode)
        inBody = node === body;
    if (!element || element.tagName !== aPatch.tagName || !inBody)
        return 'refused';
    if (aPatch.beforeId === '0') {
        replaceChildren(element, aPatch.innerHtml);
        return bodyDifference(aLoaded, bodyLines(doc), 'patched');
    }
    // A run of the element's children: the nodes between its children with tessids afterId
    // and beforeId give way to the run, parsed in the element's context.
    const after = findByTessid(doc, aPatch.afterId);
    const before = findByTessid(doc, aPatch.beforeId);
    const children = element.childNodes;
    const from = children.indexOf(after);
    const to = children.indexOf(before);
    if (from < 0 || to < 0 || from >= to)
        return 'refused';
    const run = parseFragment(element, aPatch.innerHtml).childNodes;
    for (const node of run)
        node.parentNode = element;
    children.splice(from + 1, to - from - 1, ...run);
    return bodyDifference(aLoaded, bodyLines(doc), 'patched');
}

// 'equal', the names of the intended transformations that explain the difference, or null
// with the place where the documents part. aProcessedDoc: aProcessed parsed.
function classify(aRaw, aProcessed, aProcessedDoc) {
    const rawExact = documentLines(aRaw, Exact).join('\n');
    if (rawExact === documentLines(aProcessedDoc, Exact).join('\n'))
        return { verdict: 'equal' };
    // The smallest combination that explains the difference names it.
    const combos = subsets(Intended).sort((x, y) => x.length - y.length).slice(1);
    for (const combo of combos) {
        let texts = [aRaw];
        for (const t of combo) {
            if (t.rewrite)
                texts = texts.map(t.rewrite);
            if (t.rewrites)
                texts = texts.flatMap(t.rewrites);
        }
        const norm = combined(combo);
        const processedLines = documentLines(aProcessed, norm).join('\n');
        if (texts.some((text) => documentLines(text, norm).join('\n') === processedLines))
            return { verdict: combo.map((t) => t.name) };
    }
    const all = combined(Intended);
    const rawLines = documentLines(aRaw, all);
    const processedLines = documentLines(aProcessed, all);
    const at = firstDifference(rawLines, processedLines);
    return {
        verdict: null,
        detail: `  raw:       ${rawLines.slice(Math.max(0, at - 2), at + 2).join('\n             ')}\n` +
                `  processed: ${processedLines.slice(Math.max(0, at - 2), at + 2).join('\n             ')}`,
    };
}

// ---- Run ----------------------------------------------------------------------------------------

// The documents are compared in worker threads, a share of the pages each.
if (!isMainThread) {
    const results = workerData.pairs.map(([raw, processed]) => {
        // One parse of the processed page serves both checks: the first reads it, the
        // second swaps its body.
        const processedDoc = parse(processed.processed);
        const result = classify(raw, processed.processed, processedDoc);
        if (!workerData.bodies)
            return result;
        const loaded = bodyLines(processedDoc);
        const patch = processed.patch ? patchDifference(processed.patch, loaded) : null;
        result.patch = processed.patch ? (patch === 'refused' ? 'refused' : 'checked') : null;
        if (patch !== null && patch !== 'refused')
            return { ...result, verdict: null, detail: `the patch sent on an edit differs:\n${patch}` };
        const before = beforeBodyDifference(processed.shown, processedDoc);
        if (before !== null)
            return { ...result, verdict: null,
                     detail: `a body was sent on an edit, but what comes before it differs:\n${before}` };
        const swap = bodySwapDifference(processedDoc, loaded, processed.body);
        if (swap !== null)
            return { ...result, verdict: null, detail: `the body sent on an edit differs:\n${swap}` };
        return result;
    });
    parentPort.postMessage(results);
} else {
    await main();
}

function classifyInWorkers(aPairs, aThreads, aBodies) {
    const share = Math.ceil(aPairs.length / aThreads);
    const runs = [];
    for (let from = 0; from < aPairs.length; from += share) {
        const pairs = aPairs.slice(from, from + share);
        runs.push(new Promise((resolve, reject) => {
            const worker = new Worker(new URL(import.meta.url), { workerData: { pairs, bodies: aBodies } });
            worker.once('message', resolve);
            worker.once('error', reject);
        }));
    }
    return Promise.all(runs).then((parts) => parts.flat());
}

async function main() {
    const args = new Map();
    for (let i = 2; i + 1 < process.argv.length; i += 2)
        args.set(process.argv[i].replace(/^--/, ''), process.argv[i + 1]);
    const tool = args.get('tool');
    const corpusDir = args.get('corpus');
    const fixturesDir = args.get('fixtures');
    const minPages = Number(args.get('min-pages') ?? 1000);
    const stateCount = Number(args.get('states') ?? 1000);
    const showFaults = Number(args.get('show') ?? 5);

    function fail(aMessage) {
        console.error(`HtmlDifferentialTest: ${aMessage}`);
        console.log('0 passed, 1 failed');
        process.exit(1);
    }

    if (!tool || !existsSync(tool))
        fail(`no process_html_tool at "${tool}"`);
    if (!corpusDir || !existsSync(corpusDir))
        fail(`the page corpus "${corpusDir}" is missing (scripts/install-deps.sh installs it)`);

    function htmlFilesIn(aDir) {
        return readdirSync(aDir).filter((n) => /\.html?$/i.test(n)).sort().map((n) => join(aDir, n));
    }

    const realPages = htmlFilesIn(corpusDir).map((file) => ({ name: file, text: readFileSync(file, 'utf8') }));
    if (realPages.length < minPages)
        fail(`the corpus holds ${realPages.length} pages, fewer than ${minPages}`);
    const fixturePages = fixturesDir && existsSync(fixturesDir)
        ? htmlFilesIn(fixturesDir).map((file) => ({ name: file, text: readFileSync(file, 'utf8') }))
        : [];

    const bodyPages = fixturePages.filter((page) => BodyFixtures.some((name) => page.name.endsWith(name)));
    const started = Date.now();
    const groups = [
        ['real pages', realPages],
        ['our pages', fixturePages],
        ['typing states', typingStates(realPages, stateCount)],
        // Our pages of bodies hold what real pages seldom do (content after </html>, two
        // documents, markup in the head): typed into, they try the bodies and patches sent
        // on such pages.
        ['typing states of our pages', typingStates(bodyPages, bodyPages.length * 40)],
        ['emptied bodies', [EmptiedBodyExample,
                            ...emptiedBodyStates([...fixturePages, ...realPages.slice(0, 100)])]],
    ];
    const allPages = groups.flatMap(([, pages]) => pages);
    const threads = Math.max(1, Math.min(4, availableParallelism()));
    const processed = await processAll(allPages, threads, tool, fail);
    const checkBodies = args.get('bodies') !== 'off';
    const results = await classifyInWorkers(allPages.map((page, i) => [page.text, processed[i]]), threads,
                                            checkBodies);
    let index = 0;
    let faults = 0;
    const intendedCounts = new Map(Intended.map((t) => [t.name, 0]));
    for (const [groupName, pages] of groups) {
        let equal = 0;
        let bodiesChecked = 0;
        const wholeLoads = new Map();
        const patches = { checked: 0, refused: 0 };
        for (const page of pages) {
            const sent = processed[index];
            if (sent.body !== null)
                ++bodiesChecked;
            else
                wholeLoads.set(sent.wholeLoad, (wholeLoads.get(sent.wholeLoad) ?? 0) + 1);
            const result = results[index++];
            // A body element is there, empty or not: the page must be given it, never keep
            // the body it showed before.
            if (groupName === 'emptied bodies' && sent.wholeLoad === 'no body') {
                result.verdict = null;
                result.detail = '  the emptied body was not sent: the page would keep the one before';
            }
            if (result.patch)
                ++patches[result.patch];
            if (result.verdict === 'equal') {
                ++equal;
            } else if (result.verdict) {
                for (const name of result.verdict)
                    intendedCounts.set(name, intendedCounts.get(name) + 1);
            } else {
                ++faults;
                if (faults <= showFaults)
                    console.log(`FAULT in ${page.name}:\n${result.detail}`);
            }
        }
        console.log(`${groupName}: ${equal}/${pages.length} equal`);
        if (checkBodies) {
            const whole = [...wholeLoads].map(([why, n]) => `${n} (${why})`).join(', ');
            console.log(`  bodies sent on an edit: ${bodiesChecked} checked; loaded whole: ${whole || 'none'}; ` +
                        `patches: ${patches.checked} checked, ${patches.refused} refused by the page`);
        }
    }
    console.log('intended differences (pages):');
    for (const t of Intended)
        console.log(`  ${t.name}: ${intendedCounts.get(t.name)} (${t.reason})`);
    console.log(`${((Date.now() - started) / 1000).toFixed(1)} s`);
    console.log(`${allPages.length - faults} passed, ${faults} failed`);
    process.exit(faults === 0 ? 0 : 1);
}
