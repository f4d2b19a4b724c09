// The completion data in resources/completion is what scripts/gen-completion-data.mjs makes
// from the pinned packages: regenerated into a temporary folder, every file is the same.
//
// node CompletionDataTest.mjs --source <project folder>
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const source = process.argv[process.argv.indexOf('--source') + 1];
const checkedIn = join(source, 'resources/completion');
const fresh = mkdtempSync(join(tmpdir(), 'completion-data-'));
let failures = 0;
try {
    execFileSync(process.execPath, [join(source, 'scripts/gen-completion-data.mjs'), fresh]);
    const names = new Set([...readdirSync(checkedIn), ...readdirSync(fresh)]);
    for (const name of names) {
        let a = null, b = null;
        try { a = readFileSync(join(checkedIn, name), 'utf8'); } catch { }
        try { b = readFileSync(join(fresh, name), 'utf8'); } catch { }
        if (a !== b) {
            console.error(`${name}: the checked-in file is not what the script makes; run ` +
                'node scripts/gen-completion-data.mjs');
            ++failures;
        }
    }
} finally {
    rmSync(fresh, { recursive: true, force: true });
}
if (failures)
    process.exit(1);
console.log('completion data up to date');
