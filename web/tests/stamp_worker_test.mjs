// The stamp make web writes into the page's service worker: two builds get
// the same stamp only when they hold the same files under the same names,
// or a browser that kept the older build would go on serving it.
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {WORKER, stampWorker} from '../tools/stamp_worker.mjs';

const WORKER_TEXT = "'use strict';\nconst BUILD = 'unstamped';\nconst PREFIX = 'orvane2-';\n";

let scratch;
let builds = 0;
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'orvane2-stamp-'));
});
after(() => rmSync(scratch, {recursive: true, force: true}));

// A built page of `files` (name: text; a name with a slash is in a folder)
// beside its worker; returns the stamp and the worker as stamped.
function stampBuild(files) {
  const folder = join(scratch, `build-${++builds}`);
  mkdirSync(folder);
  writeFileSync(join(folder, WORKER), WORKER_TEXT);
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(join(folder, name, '..'), {recursive: true});
    writeFileSync(join(folder, name), text);
  }
  const stamp = stampWorker(folder);
  return {stamp, worker: readFileSync(join(folder, WORKER), 'utf8')};
}

describe('the service worker\'s stamp', () => {
  it('is written into the worker\'s BUILD line, and is the same for the same files', () => {
    const files = {'index.html': '<title>page</title>\n', 'page.js': 'var page = 1;\n'};
    const {stamp, worker} = stampBuild(files);
    assert.match(stamp, /^[0-9a-f]{16}$/);
    assert.equal(worker, WORKER_TEXT.replace("'unstamped'", `'${stamp}'`));
    assert.equal(stampBuild(files).stamp, stamp);
    // The page's files alone: what lies in its folders is not served as part of it.
    assert.equal(stampBuild({...files, 'fixtures/flat.bmp': 'BM'}).stamp, stamp);
  });

  it('differs between builds whose files differ in any way', () => {
    const cases = [
      ['a file renamed', {'a.js': 'one', 'b.js': 'two'}, {'a.js': 'one', 'c.js': 'two'}],
      ['bytes moved from one file to the next', {'a.js': 'onetwo', 'b.js': 'three'},
       {'a.js': 'one', 'b.js': 'twothree'}],
      ['a file\'s bytes changed', {'a.js': 'one', 'b.js': 'two'}, {'a.js': 'one', 'b.js': 'tw0'}],
      ['a file added', {'a.js': 'one'}, {'a.js': 'one', 'b.js': ''}],
      ['a file\'s name and bytes taken into the one before it', {'a.js': 'one', 'b.js': 'two'},
       {'a.js': 'oneb.js\0two'}],
    ];
    for (const [name, older, newer] of cases) {
      assert.notEqual(stampBuild(older).stamp, stampBuild(newer).stamp, name);
    }
  });
});
