// Times htmlparser2 (a full document tree) and parse5 (a tree built as browsers build it) on the
// files named on the command line as name=path, in-process, after a warm-up. Prints
// {"parser": {"input": secondsPerParse}} as JSON.
import { readFileSync } from "node:fs";
import { parseDocument } from "htmlparser2";
import { parse } from "parse5";

const parsers = {
  htmlparser2: (text) => parseDocument(text),
  parse5: (text) => parse(text),
};

function secondsPerParse(fn, text) {
  for (let i = 0; i < 3; i++) fn(text);
  let runs = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (runs < 3 || elapsed < 1_000_000_000n) {
    fn(text);
    runs++;
    elapsed = process.hrtime.bigint() - start;
  }
  return Number(elapsed) / 1e9 / runs;
}

const result = {};
for (const [name, fn] of Object.entries(parsers)) {
  result[name] = {};
  for (const arg of process.argv.slice(2)) {
    const at = arg.indexOf("=");
    const text = readFileSync(arg.slice(at + 1), "utf8");
    result[name][arg.slice(0, at)] = secondsPerParse(fn, text);
  }
}
process.stdout.write(JSON.stringify(result) + "\n");
