// Writes a build's stamp into its service worker: a digest of every other
// file of the built page (its folders' files are not the page's), so that a browser keeping an older build sees a
// new worker and fetches the new files.
//
//   node web/tools/stamp_worker.mjs DIST
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync, statSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';

export const WORKER = 'service_worker.js';
const BUILD_LINE = /^const BUILD = '[^']*';$/m;

export function stampWorker(folder) {
  const digest = createHash('sha256');
  for (const name of readdirSync(folder).sort()) {
    if (name === WORKER || !statSync(join(folder, name)).isFile()) continue;
    // Each file's name and length before its bytes: no two sets of files
    // give the same stream to digest.
    const bytes = readFileSync(join(folder, name));
    digest.update(`${name}\0${bytes.length}\0`);
    digest.update(bytes);
  }
  const stamp = digest.digest('hex').slice(0, 16);
  const path = join(folder, WORKER);
  const worker = readFileSync(path, 'utf8');
  if (!BUILD_LINE.test(worker)) throw new Error(`${path} has no BUILD line to stamp`);
  writeFileSync(path, worker.replace(BUILD_LINE, `const BUILD = '${stamp}';`));
  return stamp;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder] = process.argv.slice(2);
  if (!folder) {
    console.log('usage: node web/tools/stamp_worker.mjs DIST');
    process.exit(1);
  }
  stampWorker(folder);
}
