// The page as an installed app: after one visit the page, the program and
// the sample island open with the network off; a new build replaces what
// the browser kept of the old one; the site's other files, such as the
// fixtures here, always come from the network and are never kept.
import assert from 'node:assert/strict';
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {stampWorker} from '../tools/stamp_worker.mjs';
import {consoleText, needs, openPage, setOffline, settled, startSite, viewDisagreements} from './page_harness.mjs';

const KEPT = ['ORVANE2.js', 'ORVANE2.wasm', 'convert_pair.js', 'icon-192.png', 'icon-512.png', 'index.html',
              'island.bmp', 'island_mask.bmp', 'manifest.webmanifest', 'page.js'];

let site;
before(async () => {
  site = await startSite();
});
after(async () => {
  if (site) await site.stop();
});

// A first visit in a fresh browser profile, once its service worker is
// ready; the page is closed again.
async function firstVisit(context, path = '') {
  const page = await openPage(site, path, {within: context});
  await page.evaluate(() => navigator.serviceWorker.ready);
  return page;
}

// What the browser keeps, cache by cache, as paths of the site.
async function kept(page) {
  return page.evaluate(async () => {
    const all = {};
    for (const name of await caches.keys()) {
      const requests = await (await caches.open(name)).keys();
      all[name] = requests.map((request) => new URL(request.url).pathname.slice(1)).sort();
    }
    return all;
  });
}

async function finish(page) {
  const problems = page.problems;
  await page.close();
  assert.deepEqual(problems, []);
}

describe('offline', () => {
  it('opens the page and the sample island with the network off after one visit', needs('profiles', 'offline'),
     async () => {
    const context = await site.browser.createBrowserContext();
    try {
      await finish(await firstVisit(context));
      // Opened with the network already off: a reload of a page opened online
      // could cut short what its load left under way (Firefox's icon request,
      // which then counts as the worker's failure).
      const page = await openPage(site, '', {within: context, prepare: (opened) => setOffline(opened, true)});
      // Off for the page, in every engine: else the network served it.
      assert.equal(await page.evaluate(() => navigator.onLine), false);
      assert.equal(await page.$eval('h1', (title) => title.textContent), 'ORVANE V2.0 - Visualiseur de reliefs en 3D');
      await page.click('#sample');
      assert.equal(await settled(page), 'running');
      assert.equal(await consoleText(page), site.expected.sample);
      const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
      assert.equal(manifest.name, 'ORVANE2');
      await finish(page);
    } finally {
      await context.close();
    }
  });

  it('keeps nothing but its own files, and takes the others from the network each time', needs('profiles'),
     async () => {
    const context = await site.browser.createBrowserContext();
    const mask = join(site.root, 'fixtures', 'flat.bmp');
    const flat = readFileSync(mask);
    try {
      const page = await firstVisit(context, '?image=fixtures/picture.bmp&mask=fixtures/flat.bmp');
      assert.equal(await settled(page), 'running');
      await page.reload();
      assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), 'the page is not the worker\'s');
      assert.equal(await settled(page), 'running');
      assert.equal(await viewDisagreements(page), '');
      // The same address, another file on the server: the page sees it.
      writeFileSync(mask, readFileSync(join(site.root, 'fixtures', 'narrow.bmp')));
      await page.reload();
      assert.equal(await settled(page), 'ended');
      assert.match(await consoleText(page), /Mauvaise resolution/);
      assert.deepEqual(Object.values(await kept(page)), [KEPT]);
      await finish(page);
    } finally {
      writeFileSync(mask, flat);
      await context.close();
    }
  });

  it('replaces what it kept of an older build once no page of it is open', needs('profiles', 'offline'),
     async () => {
    const context = await site.browser.createBrowserContext();
    const index = join(site.root, 'index.html');
    const original = readFileSync(index, 'utf8');
    try {
      await finish(await firstVisit(context));
      const older = Object.keys(await kept(await openPage(site, '', {within: context})));
      for (const page of await context.pages()) await page.close();

      // A new build of the page, stamped as make web stamps it.
      writeFileSync(index, original.replace('</main>', '<p id="newer">nouvelle version</p>\n</main>'));
      const stamp = stampWorker(site.root);
      const seen = await openPage(site, '', {within: context});
      await seen.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        await registration.update();
        const waiting = registration.installing || registration.waiting;
        if (waiting && waiting.state !== 'installed') {
          await new Promise((done) => waiting.addEventListener('statechange', () => {
            if (waiting.state === 'installed' || waiting.state === 'activated') done();
          }));
        }
      });
      await finish(seen);

      const page = await openPage(site, '', {within: context});
      await page.waitForFunction(async (name) => (await caches.keys()).join() === name, {timeout: 10000},
                                 'orvane2-' + stamp);
      await setOffline(page, true);
      await page.reload();
      // Still off after the reload, in every engine: else the network served it.
      assert.equal(await page.evaluate(() => navigator.onLine), false);
      assert.equal(await page.$eval('#newer', (note) => note.textContent), 'nouvelle version');
      const now = await kept(page);
      assert.deepEqual(Object.keys(now), ['orvane2-' + stamp]);
      assert.notDeepEqual(Object.keys(now), older);
      await finish(page);
    } finally {
      writeFileSync(index, original);
      stampWorker(site.root);
      await context.close();
    }
  });
});
