// The program's completion offers what VS Code's CSS and HTML language services offer at
// the same carets (both npm devDependencies, run in process): the property names after "{",
// the attributes of a tag and the elements after "<" exactly; after a property's colon
// every keyword, CSS-wide keyword, named colour and colour function of the peer's list.
// Items the peer derives from the document itself, "data-", "!DOCTYPE" and closing tags
// are left aside.
//
// node CompletionAgreementTest.mjs --tool <completion_tool> --data <completion data folder>
import { spawnSync } from 'node:child_process';
import { getCSSLanguageService } from 'vscode-css-languageservice';
import { getLanguageService as getHTMLLanguageService } from 'vscode-html-languageservice';
import { TextDocument } from 'vscode-languageserver-textdocument';

const arg = (name) => process.argv[process.argv.indexOf(name) + 1];
const tool = arg('--tool');
const data = arg('--data');

// "|" marks the caret. Kind: "exact" compares both sets, "covers" wants the peer's in ours.
const Cases = [
    { lang: 'css', text: 'a { |', kind: 'exact' },
    { lang: 'css', text: 'a { display: |', kind: 'covers' },
    { lang: 'css', text: 'a { cursor: |', kind: 'covers' },
    { lang: 'css', text: 'a { color: |', kind: 'covers' },
    { lang: 'css', text: 'a { font-family: |', kind: 'covers' },
    { lang: 'html', text: '<img |>', kind: 'exact' },
    { lang: 'html', text: '<a |>', kind: 'exact' },
    { lang: 'html', text: '<input |>', kind: 'exact' },
    { lang: 'html', text: '<|', kind: 'exact' },
];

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
    const missing = [...theirs].filter((n) => !ours.has(n));
    const extra = c.kind === 'exact' ? [...ours].filter((n) => !theirs.has(n)) : [];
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
