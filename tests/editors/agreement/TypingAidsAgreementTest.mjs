// The HTML editor's "</" and "=" aids against vscode-html-languageservice's doTagComplete and
// doQuoteComplete (an npm devDependency): each case also with CRLF line ends and with
// wide characters before the tag, and each typed both right after a parse of the text and
// with the last parse older than the text. Tag names compare ignoring case (the peer lower-cases
// what its parser reads; the editor writes the name as the page does).
import { spawnSync } from 'node:child_process';
import { getLanguageService } from 'vscode-html-languageservice';
import { TextDocument } from 'vscode-languageserver-textdocument';

const tool = process.argv[process.argv.indexOf('--tool') + 1];
const cases = [
  ['html', '<body><p>text |\n</body>', '</'],
  ['html', '<body><DIV>text |\n</body>', '</'],
  ['html', '<svg><foreignObject>t|</svg>', '</'],
  ['xhtml', '<body><Note>t|\n</body>', '</'],
  ['html', '<body><p>a<img src=x> |\n</body>', '</'],
  ['html', '<p>closed |</p>', '</'],
  ['html', '<div><p>x</p>|</div>', '</'],
  ['html', '<p>x <b>y</b> |\n</p>', '</'],
  ['html', '<div class="a|">t</div>', '</'],
  ['html', '<div><img src=x |\n</div>', '</'],
  ['html', '<div><!-- c | --></div>', '</'],
  ['html', '<div><script>var a = 1|\n</script></div>', '</'],
  ['html', '<div><style>p { }|\n</style></div>', '</'],
  ['html', '<div><!-- c -->|\n</div>', '</'],
  ['html', '<div><script>var a;</script>|\n</div>', '</'],
  ['html', '<div><br/>|\n</div>', '</'],
  ['html', '<ul><li>a|</ul>', '</'],
  ['html', '<div><script>|\n</div>', '</'],
  ['html', '<div><script>ab |\n</div>', '</'],
  ['html', '<div><style>|\n</div>', '</'],
  ['html', '<div><textarea>ab |\n</div>', '</'],
  ['html', '<div><title>ab |\n</div>', '</'],
  ['html', '<p>\n<a href|>x</a>', '='],
  ['html', '<p>a|</p>', '='],
  ['html', '<a href|"x">x</a>', '='],
  ['html', '<a href=x|>x</a>', '='],
  ['html', '<a title="a|">x</a>', '='],
];
const variants = [(t) => t, (t) => t.replaceAll('\n', '\r\n'), (t) => 'é€😀 ' + t];
const service = getLanguageService();
const requests = [];
const expected = [];
for (const [ext, marked, typed] of cases) {
  for (const variant of variants) {
    const withCaret = variant(marked);
    const offset = withCaret.indexOf('|');
    const text = withCaret.replace('|', '');
    requests.push({ ext, text, offset, typed, stale: false });
    const typedText = text.slice(0, offset) + typed + text.slice(offset);
    const document = TextDocument.create('file:///page.' + ext, 'html', 1, typedText);
    const position = document.positionAt(offset + typed.length);
    const html = service.parseHTMLDocument(document);
    const snippet = typed === '='
      ? service.doQuoteComplete(document, position, html)
      : service.doTagComplete(document, position, html);
    const inserted = (snippet ?? '').replace(/\$[01]/g, '');
    expected.push(typedText.slice(0, offset + typed.length) + inserted + typedText.slice(offset + typed.length));
    requests.push({ ext, text, offset, typed, stale: true });
    expected.push(expected[expected.length - 1]);
  }
}
const run = spawnSync(tool, [], { input: requests.map((r) => JSON.stringify(r)).join('\n') + '\n' });
if (run.status !== 0) {
  console.error(run.stderr.toString());
  process.exit(1);
}
const replies = run.stdout.toString().trim().split('\n').map((l) => JSON.parse(l));
let failures = 0;
replies.forEach((reply, i) => {
  if (reply.text.toLowerCase() !== expected[i].toLowerCase()) {
    ++failures;
    console.error(`case ${JSON.stringify(requests[i])}:\n  ours: ${JSON.stringify(reply.text)}\n  peer: ${JSON.stringify(expected[i])}`);
  }
});
console.log(`${replies.length - failures} of ${replies.length} cases agree`);
process.exit(failures === 0 && replies.length === expected.length ? 0 : 1);
