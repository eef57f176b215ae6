// The harness itself, in each engine: a page's uncaught errors, console
// errors and requests to another site reach page.problems, which every page
// test checks last; an engine that lost them would pass every test.
import assert from 'node:assert/strict';
import {after, before, describe, it} from 'node:test';

import {openPage, startSite} from './page_harness.mjs';

let site;
before(async () => {
  site = await startSite();
});
after(async () => {
  if (site) await site.stop();
});

describe('the harness', () => {
  it('reports what went wrong in the page', async () => {
    const page = await openPage(site);
    await page.evaluate(() => {
      console.error('planted', 1);
      setTimeout(() => { throw new Error('planted throw'); }, 0);
      fetch('http://localhost:8/planted.bmp').catch(() => {});
    });
    await new Promise((done) => setTimeout(done, 300));
    await page.title();
    const problems = page.problems.slice();
    await page.close();
    assert.ok(problems.includes('console error: planted 1'), problems.join('\n'));
    assert.ok(problems.some((problem) => /^uncaught: (Uncaught )?(Error: )?planted throw$/.test(problem)), problems.join('\n'));
    assert.ok(problems.includes('request to http://localhost:8/planted.bmp'), problems.join('\n'));
  });
});
