// The page as an installed app: after one visit the page, the program and
// the sample island open with the network off; online everything comes
// from the server, so a new build shows at the first reload and another
// site later on the same address is that site; the site's other files,
// such as the fixtures here, always come from the network and are never
// kept; a first visit moves each file once.
import assert from 'node:assert/strict';
import {readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {stampWorker} from '../tools/stamp_worker.mjs';
import {ENGINE} from './engines.mjs';
import {consoleText, needs, openPage, setOffline, settled, startSite, viewDisagreements} from './page_harness.mjs';
import {answeredSince, openInMiniBrowser} from './webdriver_page.mjs';

const KEPT = ['ORVANE2.js', 'ORVANE2.wasm', 'convert_pair.js', 'icon-192.png', 'icon-32.png', 'icon-512.png', 'index.html',
              'island.bmp', 'island_mask.bmp', 'manifest.webmanifest', 'page.js'];

const INSTALL_MS = 30000;      // a first load and the worker's install, as slow as they get
const AFTER_INSTALL_MS = 1000;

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

// `unloaded` is a problem the test expects: a file the browser logs it
// could not load.
async function finish(page, {unloaded = null} = {}) {
  const problems = page.problems.filter((problem) => !unloaded?.test(problem));
  await page.close();
  assert.deepEqual(problems, []);
}

describe('offline', () => {
  it('opens the page and the sample island with the network off after one visit', needs('profiles', 'offline'),
     async () => {
    const context = await site.browser.createBrowserContext();
    try {
      const visited = await firstVisit(context);
      // Linked once the first load is over, with the worker.
      assert.deepEqual(await visited.evaluate(() => ['icon', 'manifest', 'apple-touch-icon'].map(
        (rel) => document.querySelector(`head > link[rel="${rel}"]`)?.getAttribute('href'))),
                       ['icon-32.png', 'manifest.webmanifest', 'icon-192.png']);
      await finish(visited);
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

  it('shows a new build at the first reload, and keeps it for use offline', needs('profiles', 'offline'), async () => {
    const context = await site.browser.createBrowserContext();
    const index = join(site.root, 'index.html');
    const original = readFileSync(index, 'utf8');
    try {
      const page = await firstVisit(context);
      const older = Object.keys(await kept(page));
      // A new build of the page, stamped as make web stamps it.
      writeFileSync(index, original.replace('</main>', '<p id="newer">nouvelle version</p>\n</main>'));
      const stamp = stampWorker(site.root);
      await page.reload();
      assert.equal(await page.$eval('#newer', (note) => note.textContent), 'nouvelle version');
      await page.waitForFunction(async (name) => (await caches.keys()).join() === name, {timeout: 10000},
                                 'orvane2-' + stamp);
      await setOffline(page, true);
      await page.reload();
      // Still off after the reload, in every engine: else the network served it.
      assert.equal(await page.evaluate(() => navigator.onLine), false);
      assert.equal(await page.$eval('#newer', (note) => note.textContent), 'nouvelle version');
      assert.notDeepEqual([`orvane2-${stamp}`], older);
      await finish(page);
    } finally {
      writeFileSync(index, original);
      stampWorker(site.root);
      await context.close();
    }
  });

  it('shows another site served later on the same address as that site', needs('profiles'), async () => {
    const context = await site.browser.createBrowserContext();
    const index = join(site.root, 'index.html');
    const worker = join(site.root, 'service_worker.js');
    const original = {index: readFileSync(index), worker: readFileSync(worker)};
    try {
      await finish(await firstVisit(context));
      // Another site: another page, and no worker of the page's.
      writeFileSync(index, '<!DOCTYPE html>\n<title>Autre site</title>\n<p>autre</p>\n');
      rmSync(worker);
      for (const path of ['', 'index.html', '?image=island.bmp&mask=island_mask.bmp']) {
        const page = await openPage(site, path, {within: context});
        assert.equal(await page.title(), 'Autre site', path);
        // Its problems are that site's.
        await page.close();
      }
    } finally {
      writeFileSync(index, original.index);
      writeFileSync(worker, original.worker);
      await context.close();
    }
  });

  it('says so when a file asked for offline was never kept', needs('profiles', 'offline'), async () => {
    const context = await site.browser.createBrowserContext();
    try {
      await finish(await firstVisit(context));
      const page = await openPage(site, '?image=fixtures/never.bmp&mask=island_mask.bmp',
                                  {within: context, prepare: (opened) => setOffline(opened, true)});
      assert.equal(await settled(page), 'ended');
      assert.match(await consoleText(page), /Fichier introuvable\.\n$/);
      assert.equal(await page.$eval('#status', (status) => status.textContent),
                   'Le visualiseur est terminé. Choisissez une nouvelle paire d\'images. Le réseau ne répond pas, ' +
                   'et ce fichier n\'a pas été gardé pour une visite sans réseau.');
      await finish(page, {unloaded: /^console error: Failed to load resource: net::ERR_INTERNET_DISCONNECTED$/});
    } finally {
      await context.close();
    }
  });

  // The kept files the site sent whole while `visit(answered)` ran, each
  // with its count; `answered` lists the files in the order their answers
  // ended.
  async function filesMoved(visit) {
    const moved = {};
    const answered = [];
    const count = (request, response) => response.on('finish', () => {
      // The site's root is its page: one file, whichever name it went by.
      const path = new URL(request.url, site.url).pathname.slice(1) || 'index.html';
      if (response.statusCode === 200) moved[path] = (moved[path] ?? 0) + 1;
      answered.push(path);
    });
    site.server.on('request', count);
    try {
      await visit(answered);
    } finally {
      site.server.off('request', count);
    }
    return Object.fromEntries(KEPT.map((path) => [path, moved[path]]));
  }
  const EACH_ONCE = Object.fromEntries(KEPT.map((path) => [path, 1]));
  const SAMPLE = '?image=island.bmp&mask=island_mask.bmp';

  it('moves each of its files once on a first visit', needs('profiles'), async () => {
    const context = await site.browser.createBrowserContext();
    try {
      assert.deepEqual(await filesMoved(async () => finish(await firstVisit(context, SAMPLE))), EACH_ONCE);
    } finally {
      await context.close();
    }
  });

  // WebKitWebDriver's MiniBrowser keeps no HTTP cache, so its worker moves
  // every file again; a person's keeps one, as other engines do.
  it('moves each of its files once on a first visit in WebKit as a person starts it',
     {skip: ENGINE !== 'webkit' && 'MiniBrowser is WebKit\'s'}, async () => {
    const moved = await filesMoved(async (answered) => {
      const browser = openInMiniBrowser(site.url + SAMPLE);
      try {
        // Every kept file asked for by the worker's install, then a while
        // for any file asked for again.
        assert.ok(await answeredSince(answered, 'service_worker.js', KEPT, INSTALL_MS), 'the worker kept no copy');
        await new Promise((done) => setTimeout(done, AFTER_INSTALL_MS));
      } finally {
        await browser.close();
      }
    });
    assert.deepEqual(moved, EACH_ONCE);
  });
});
