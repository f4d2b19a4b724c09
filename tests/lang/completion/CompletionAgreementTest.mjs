// The program's completion offers what VS Code's CSS and HTML language services offer at
// the same carets (both npm devDependencies, run in process): the property names after "{",
// the attributes of a tag and the elements after "<" exactly; after a property's colon
// every keyword, CSS-wide keyword, named colour and colour function of the peer's list.
// Items the peer derives from the document itself, "data-", "!DOCTYPE", closing tags and
// vendor-prefixed CSS functions are left aside.
//
// node CompletionAgreementTest.mjs --tool <completion_tool> --data <completion data folder>
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { getCSSLanguageService } from 'vscode-css-languageservice';
import { getLanguageService as getHTMLLanguageService } from 'vscode-html-languageservice';
import { TextDocument } from 'vscode-languageserver-textdocument';

const arg = (name) => process.argv[process.argv.indexOf(name) + 1];
const tool = arg('--tool');
const data = arg('--data');
const require = createRequire(import.meta.url);

// "|" marks the caret. Kind: "exact" compares both sets, "covers" wants the peer's in ours.
// The peer reads only the first of our HTML sources: for HTML, "exact" lets ours hold more
// only where the second source (the compatibility data, the event handlers) adds it, and
// "wants" names what must be there whatever the peer offers.
const Cases = [
    { lang: 'css', text: 'a { |', kind: 'exact' },
    { lang: 'css', text: 'a { display: |', kind: 'covers' },
    { lang: 'css', text: 'a { cursor: |', kind: 'covers' },
    { lang: 'css', text: 'a { color: |', kind: 'covers' },
    { lang: 'css', text: 'a { font-family: |', kind: 'covers' },
    { lang: 'css', text: 'a { background-image: |', kind: 'covers', wants: ['url', 'linear-gradient'] },
    { lang: 'css', text: 'a { list-style-image: |', kind: 'covers', wants: ['url'] },
    { lang: 'html', text: '<img |>', kind: 'exact', wants: ['loading', 'fetchpriority', 'onwheel'] },
    { lang: 'html', text: '<a |>', kind: 'exact' },
    { lang: 'html', text: '<input |>', kind: 'exact' },
    { lang: 'html', text: '<iframe |>', kind: 'exact', wants: ['loading'] },
    { lang: 'html', text: '<link |>', kind: 'exact',
      wants: ['fetchpriority', 'blocking', 'imagesizes', 'imagesrcset'] },
    { lang: 'html', text: '<script |>', kind: 'exact', wants: ['fetchpriority', 'blocking'] },
    { lang: 'html', text: '<template |>', kind: 'exact', wants: ['shadowrootmode'] },
    { lang: 'html', text: '<video |>', kind: 'exact', wants: ['playsinline'] },
    { lang: 'html', text: '<dialog |>', kind: 'exact', wants: ['closedby'] },
    { lang: 'html', text: '<button |>', kind: 'exact', wants: ['command', 'commandfor'] },
    { lang: 'html', text: '<source |>', kind: 'exact', wants: ['width', 'height'] },
    { lang: 'html', text: '<div |>', kind: 'exact',
      wants: ['onwheel', 'oncopy', 'onpaste', 'ontoggle', 'onanimationend', 'ontransitionend',
              'onbeforeinput', 'writingsuggestions'] },
    { lang: 'html', text: '<|', kind: 'exact', wants: ['svg', 'math'] },
];

// What the second HTML sources add to the first (what the peer reads): element names, and
// attribute names by element ("*" for the global ones).
function secondSourceNames() {
    const first = JSON.parse(readFileSync(require.resolve(
        '@vscode/web-custom-data/data/browsers.html-data.json'), 'utf8'));
    const firstTags = new Set(first.tags.map((t) => t.name));
    const firstAttrs = new Set(first.globalAttributes.map((a) => `*/${a.name}`));
    for (const tag of first.tags)
        for (const a of tag.attributes ?? [])
            firstAttrs.add(`${tag.name}/${a.name}`);
    const added = new Set();
    for (const row of JSON.parse(readFileSync(join(data, 'code_complete_html_elements.json'), 'utf8')))
        if (row.tag && !firstTags.has(row.tag))
            added.add(row.tag);
    for (const row of JSON.parse(readFileSync(join(data, 'code_complete_html_attr_names.json'), 'utf8'))) {
        if (!row.attrName)
            continue;
        const tags = row.for === '<globals>' ? ['*'] : row.for.split(';').map((t) => t.trim());
        for (const tag of tags)
            if (!firstAttrs.has(`${tag}/${row.attrName}`))
                added.add(`${tag}/${row.attrName}`);
    }
    return added;
}
const addedNames = secondSourceNames();
// Whether the second sources account for an item of ours at the caret of testCase.
function isAdded(testCase, name) {
    const tag = /^<([a-z0-9]+)\s/.exec(testCase.text)?.[1];
    if (!tag)
        return addedNames.has(name);
    return addedNames.has(`${tag}/${name}`) || addedNames.has(`*/${name}`);
}

const Kind = { Function: 3, Unit: 11, Snippet: 15 };
const CssWideFunctions = new Set(['var()', 'calc()', 'if()']);

// The comparable name: no caret mark, no empty parentheses, no "relative" variant.
const norm = (name) => name.replace('$1', '').replace(/\(\)$/, '').split(' ')[0];

function peerItems(testCase, text, offset) {
    const doc = TextDocument.create(`file:///t.${testCase.lang}`, testCase.lang, 1, text);
    let list;
    if (testCase.lang === 'css') {
        const ls = getCSSLanguageService();
        list = ls.doComplete(doc, doc.positionAt(offset), ls.parseStylesheet(doc));
    } else {
        const ls = getHTMLLanguageService();
        list = ls.doComplete(doc, doc.positionAt(offset), ls.parseHTMLDocument(doc));
    }
    return list.items.filter((item) => {
        const label = item.label;
        if (label === 'data-' || label === '!DOCTYPE' || label.startsWith('/'))
            return false;
        if (item.kind === Kind.Unit || item.kind === Kind.Snippet || CssWideFunctions.has(label))
            return false;
        if (testCase.lang === 'css' && label.startsWith('--'))
            return false; // custom properties of the document
        if (testCase.lang === 'css' && item.kind === Kind.Function && /^-(webkit|moz|o)-/.test(label))
            return false; // vendor-prefixed functions: the program offers the standard ones
        return true;
    }).map((item) => norm(item.label));
}

const requests = Cases.map((c) => {
    const offset = c.text.indexOf('|');
    return { lang: c.lang, text: c.text.replace('|', ''), caret: offset };
});
const run = spawnSync(tool, [data], { input: requests.map((r) => JSON.stringify(r)).join('\n') + '\n' });
if (run.status !== 0) {
    console.error(`completion_tool failed: ${run.stderr}`);
    process.exit(1);
}
const replies = run.stdout.toString().trim().split('\n').map((l) => JSON.parse(l));

let failures = 0;
Cases.forEach((c, i) => {
    const ours = new Set(replies[i].items.map(norm));
    const theirs = new Set(peerItems(c, requests[i].text, requests[i].caret));
    const missing = [...new Set([...theirs, ...(c.wants ?? [])])].filter((n) => !ours.has(n));
    const extra = c.kind === 'exact'
        ? [...ours].filter((n) => !theirs.has(n) && !(c.lang === 'html' && isAdded(c, n)))
        : [];
    const ok = missing.length === 0 && extra.length === 0 && theirs.size > 0;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${JSON.stringify(c.text)}: ours ${ours.size}, peer ${theirs.size}`);
    if (!ok) {
        ++failures;
        if (missing.length)
            console.log(`     missing: ${missing.slice(0, 40).join(' ')}`);
        if (extra.length)
            console.log(`     extra: ${extra.slice(0, 40).join(' ')}`);
    }
});
process.exit(failures ? 1 : 0);
