// Merges the JSON files of several rounds of one side of a comparison into one: every number
// becomes the median of the rounds' numbers at the same place (arrays matched by index, as
// each round runs the same rows in the same order); anything else is the first round's.
// run.sh scripts time the peers and ours in turn, round after round, so that a change of the
// machine's load falls on both sides; this gives each side's median of its rounds.
//   node merge-rounds.mjs ROUND.json... > MERGED.json
import fs from 'node:fs';

// Google Benchmark writes NaN for the spread of a counter that is 0 in every repetition.
const read = (file) =>
    JSON.parse(fs.readFileSync(file, 'utf8').replace(/\b-?nan\b|\bNaN\b/gi, 'null'));

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function merge(values) {
    const first = values[0];
    if (typeof first === 'number') {
        const numbers = values.filter((v) => typeof v === 'number');
        return numbers.length === values.length ? median(numbers) : first;
    }
    if (Array.isArray(first))
        return first.map((_, i) => merge(values.map((v) => (Array.isArray(v) ? v[i] : undefined))));
    if (first && typeof first === 'object')
        return Object.fromEntries(
            Object.keys(first).map((key) => [key, merge(values.map((v) => v?.[key]))]));
    return first;
}

console.log(JSON.stringify(merge(process.argv.slice(2).map(read)), null, 1));
