// The web page as a person uses it, in a real browser: every verdict on the
// page's console, the ways of choosing a pair, and the viewer's frames under
// the mouse and the keys, judged pixel by pixel by the camera model.
import assert from 'node:assert/strict';
import {copyFileSync, mkdirSync, readFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:http';
import {after, before, describe, it} from 'node:test';

import {KEYS, chromiumDrop, chromiumHeapAfterCollection, chromiumListenerCounts, consoleText, drag, grabCanvas,
        needs, openPage, pressKey, settled, startSite, viewDisagreements} from './page_harness.mjs';

// The window's title, kept here as the window tests keep theirs.
const WINDOW_TITLE = 'ORVANE V2.0 - Utilisez [+/-] pour changer le facteur de relief';
const PAGE_TITLE = 'ORVANE V2.0 - Visualiseur de reliefs en 3D';
const TERRACE = {first: 60, last: 140, height: 1};

let site;
before(async () => {
  site = await startSite();
});
after(async () => {
  // Nothing to stop when the site did not start; before's error says why.
  if (site) await site.stop();
});

function expectedConsole(image, mask) {
  return site.expected.pairs.find((pair) => pair.image === image && pair.mask === mask).console;
}

// What the program prints for a pair given under other names: the same
// lines, each file echoed by the name it was given.
function echoedAs(image, mask, shownImage, shownMask) {
  const lines = expectedConsole(image, mask).split('\n');
  const at = lines.findIndex((line) => line.includes(image));
  lines[at] = lines[at].replace(image, shownImage);
  lines[at + 1] = lines[at + 1].replace(mask, shownMask);
  return lines.join('\n');
}

function pairPath(image, mask) {
  return `?image=fixtures/${image}&mask=fixtures/${mask}`;
}

function fixture(name) {
  return `${site.root}/fixtures/${name}`;
}

async function statusText(page) {
  return page.$eval('#status', (status) => status.textContent);
}

// A file the page was sent to fetch and the site refuses or does not have
// is logged by the browser itself; nothing else may be. A redirect the page
// did not follow is reported by chromium as a request to where it leads
// (`unfollowed`), though none is sent.
async function finish(page, {missingFile = false, unfollowed = null} = {}) {
  const notFound = /^console error: Failed to load resource: the server responded with a status of 4\d\d/;
  const problems = page.problems.filter((problem) => !(missingFile && notFound.test(problem))
                                                     && problem !== `request to ${unfollowed}`);
  await page.close();
  assert.deepEqual(problems, []);
}

async function expectEnded(page) {
  assert.equal(await settled(page), 'ended');
  assert.match(await page.$eval('#status', (status) => status.textContent), /terminé.*nouvelle paire/);
  assert.equal(await page.title(), PAGE_TITLE);
}

async function openViewer(mask = 'flat.bmp') {
  const page = await openPage(site, pairPath('picture.bmp', mask));
  assert.equal(await settled(page), 'running');
  assert.equal(await viewDisagreements(page, {}, mask === 'flat.bmp' ? {} : TERRACE), '');
  return page;
}

describe('what the page prints', () => {
  it('gives every pair its verdict, exactly as the program prints it', async () => {
    for (const pair of site.expected.pairs) {
      const page = await openPage(site, pairPath(pair.image, pair.mask));
      const state = await settled(page);
      assert.equal(await consoleText(page), pair.console, `${pair.image} and ${pair.mask}`);
      if (pair.console.endsWith('Analyse terminee.\n')) {
        assert.equal(state, 'running');
        assert.equal(await page.title(), WINDOW_TITLE);
      } else {
        await expectEnded(page);
      }
      await finish(page, {missingFile: pair.image === 'missing.bmp' || pair.mask === 'missing.bmp'});
    }
  });

  it('runs on the two file inputs once both hold a file, and again when one changes', async () => {
    const page = await openPage(site);
    await (await page.$('#image')).uploadFile(`${site.root}/fixtures/picture.bmp`);
    await new Promise((done) => setTimeout(done, 300));
    assert.equal(await consoleText(page), '');
    await (await page.$('#mask')).uploadFile(`${site.root}/fixtures/flat.bmp`);
    assert.equal(await settled(page), 'running');
    assert.equal(await consoleText(page), expectedConsole('picture.bmp', 'flat.bmp'));
    assert.equal(await viewDisagreements(page), '');
    // Another picture for the same mask is one choice.
    await (await page.$('#image')).uploadFile(`${site.root}/fixtures/narrow.bmp`);
    await expectEnded(page);
    assert.equal(await consoleText(page), expectedConsole('narrow.bmp', 'flat.bmp'));
    await finish(page);
  });

  it('takes a drop of two files as the picture, then the mask', async () => {
    const page = await openPage(site);
    await page.evaluate(async (names) => {
      const transfer = new DataTransfer();
      for (const name of names) {
        const bytes = await (await fetch('fixtures/' + name)).arrayBuffer();
        transfer.items.add(new File([bytes], name, {type: 'image/bmp'}));
      }
      document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, ['narrow.bmp', 'flat.bmp']);
    await expectEnded(page);
    assert.equal(await consoleText(page), expectedConsole('narrow.bmp', 'flat.bmp'));
    await finish(page);
  });

  it('opens the bundled island from its button', async () => {
    const page = await openPage(site);
    await page.click('#sample');
    assert.equal(await settled(page), 'running');
    assert.equal(await consoleText(page), site.expected.sample);
    await finish(page);
  });

  it('fetches nothing from another site: such an address is a missing file', async () => {
    const page = await openPage(site, '?image=http://localhost:9/missing.bmp&mask=fixtures/flat.bmp');
    await expectEnded(page);
    assert.equal(await consoleText(page), expectedConsole('missing.bmp', 'flat.bmp'));
    assert.match(await page.$eval('#status', (status) => status.textContent), /Seuls les fichiers de ce site/);
    await finish(page);
  });

  it('ends an open viewer when a new pair is chosen', async () => {
    const page = await openViewer();
    await (await page.$('#image')).uploadFile(`${site.root}/fixtures/eight.bmp`);
    await (await page.$('#mask')).uploadFile(`${site.root}/fixtures/flat.bmp`);
    await expectEnded(page);
    assert.equal(await consoleText(page), expectedConsole('eight.bmp', 'flat.bmp'));
    // A viewer left running would still take the keys.
    await page.evaluate(() => {
      window.addEventListener('keydown', (event) => { window.keyTaken = event.defaultPrevented; });
    });
    await pressKey(page, KEYS.plus);
    assert.equal(await page.evaluate(() => window.keyTaken), false);
    await finish(page);
  });
});

describe('choosing a pair', () => {
  before(() => {
    // A mask under the picture's name, in a folder of its own.
    mkdirSync(`${site.root}/twin`);
    copyFileSync(fixture('flat.bmp'), `${site.root}/twin/picture.bmp`);
  });

  it('keeps two files of the same name apart, echoing each by its name', async () => {
    let page = await openPage(site, '?image=fixtures/picture.bmp&mask=twin/picture.bmp');
    assert.equal(await settled(page), 'running');
    assert.equal(await consoleText(page), echoedAs('picture.bmp', 'flat.bmp', 'picture.bmp', 'picture.bmp'));
    // Flat: the picture did not stand in for the mask.
    assert.equal(await viewDisagreements(page), '');
    await finish(page);

    page = await openPage(site);
    await (await page.$('#image')).uploadFile(fixture('flat.bmp'));
    await (await page.$('#mask')).uploadFile(fixture('flat.bmp'));
    assert.equal(await settled(page), 'running');
    assert.equal(await consoleText(page), echoedAs('picture.bmp', 'flat.bmp', 'flat.bmp', 'flat.bmp'));
    await finish(page);
  });

  it('gives the program a file it cannot get as a missing file, under its name', async () => {
    // The address, the names echoed, and which of the two is missing.
    const cases = [
      // the file of the same name that the page has must not stand in
      ['?image=nothere/flat.bmp&mask=fixtures/flat.bmp', 'flat.bmp', 'flat.bmp', 'image'],
      ['?image=fixtures/picture.bmp&mask=nothere/picture.bmp', 'picture.bmp', 'picture.bmp', 'mask'],
      ['?image=http://localhost:9/flat.bmp&mask=fixtures/flat.bmp', 'flat.bmp', 'flat.bmp', 'image'],
      // refused by the server, and no address at all
      ['?image=%2F%25ff&mask=fixtures/flat.bmp', '%ff', 'flat.bmp', 'image'],
      ['?image=http://%5B/flat.bmp&mask=fixtures/flat.bmp', 'flat.bmp', 'flat.bmp', 'image'],
    ];
    for (const [path, image, mask, missing] of cases) {
      const page = await openPage(site, path);
      await expectEnded(page);
      const expected = missing === 'image' ? echoedAs('missing.bmp', 'flat.bmp', image, mask)
                                           : echoedAs('picture.bmp', 'missing.bmp', image, mask);
      assert.equal(await consoleText(page), expected, path);
      await finish(page, {missingFile: true});
    }
  });

  it('reads the file the desktop program would open for the name in the address, in the same folder', async () => {
    // Files whose names an address must encode; the picture under each.
    for (const name of [' sp.bmp', 'a%b.bmp', 'a#b.bmp', 'a?b.bmp']) copyFileSync(fixture('picture.bmp'), fixture(name));
    // The value of ?image= as written in the address, the name the program
    // echoes (the value's last part, or the value when that is no name), and
    // whether that file is there for the desktop program.
    const cases = [
      ['.', '.', false], ['..', '..', false], ['./', './', false], ['%2e%2e', '..', false], ['', '', false],
      ['fixtures', 'fixtures', false], ['fixtures/', 'fixtures/', false],
      // another file once trimmed, cut or turned around (the program shows
      // a line end in a name as \\n)
      ['fixtures/pic%0Ature.bmp', 'pic\\nture.bmp', false], ['fixtures/%20picture.bmp%20', ' picture.bmp ', false],
      ['fixtures%5Cpicture.bmp', 'fixtures\\picture.bmp', false],
      ['fixtures/%20sp.bmp', ' sp.bmp', true], ['fixtures/a%25b.bmp', 'a%b.bmp', true],
      ['fixtures/a%23b.bmp', 'a#b.bmp', true], ['fixtures/a%3Fb.bmp', 'a?b.bmp', true],
      ['fixtures/./twin/../picture.bmp', 'picture.bmp', true],
    ];
    for (const [value, name, there] of cases) {
      const page = await openPage(site, `?image=${value}&mask=fixtures/flat.bmp`);
      assert.equal(await settled(page), there ? 'running' : 'ended', value);
      assert.equal(await consoleText(page), echoedAs(there ? 'picture.bmp' : 'missing.bmp', 'flat.bmp', name, 'flat.bmp'),
                   value);
      await finish(page, {missingFile: true});
    }
  });

  it('refuses a file its server redirects, as a file of another site, without asking that site', async () => {
    // Another site that lets any page read its files, and this site
    // redirecting an address there.
    let asked = 0;
    const other = createServer((request, response) => {
      asked++;
      response.writeHead(200, {'Access-Control-Allow-Origin': '*', 'Content-Type': 'image/bmp'});
      response.end(readFileSync(fixture('picture.bmp')));
    });
    await new Promise((done) => other.listen(0, '127.0.0.1', done));
    const otherUrl = `http://localhost:${other.address().port}/picture.bmp`;
    const serve = site.server.listeners('request');
    site.server.removeAllListeners('request');
    site.server.on('request', (request, response) => {
      if (request.url.startsWith('/away/')) response.writeHead(302, {Location: otherUrl}).end();
      else for (const listener of serve) listener(request, response);
    });
    try {
      const page = await openPage(site, '?image=away/picture.bmp&mask=fixtures/flat.bmp');
      await expectEnded(page);
      assert.equal(await consoleText(page), echoedAs('missing.bmp', 'flat.bmp', 'picture.bmp', 'flat.bmp'));
      assert.match(await statusText(page), /Seuls les fichiers de ce site/);
      assert.equal(asked, 0);
      await finish(page, {unfollowed: otherUrl});
    } finally {
      site.server.removeAllListeners('request');
      for (const listener of serve) site.server.on('request', listener);
      other.close();
    }
  });

  it('gives a picture deleted after it was chosen as a missing file', async () => {
    mkdirSync(`${site.root}/gone`);
    copyFileSync(fixture('picture.bmp'), `${site.root}/gone/picture.bmp`);
    const page = await openPage(site);
    await (await page.$('#image')).uploadFile(`${site.root}/gone/picture.bmp`);
    rmSync(`${site.root}/gone/picture.bmp`);
    await (await page.$('#mask')).uploadFile(fixture('flat.bmp'));
    await expectEnded(page);
    assert.equal(await consoleText(page), echoedAs('missing.bmp', 'flat.bmp', 'picture.bmp', 'flat.bmp'));
    await finish(page);
  });

  it('gives a dropped folder as a missing file', needs('cdp'), async () => {
    const page = await openPage(site);
    await chromiumDrop(page, [`${site.root}/twin`, fixture('flat.bmp')]);
    await expectEnded(page);
    assert.equal(await consoleText(page), echoedAs('missing.bmp', 'flat.bmp', 'twin', 'flat.bmp'));
    await finish(page);
  });

  it('takes the picture and the mask as two drops of one file, saying the mask is awaited', needs('cdp'), async () => {
    const page = await openPage(site);
    await chromiumDrop(page, [fixture('picture.bmp')]);
    await page.waitForFunction(() => document.getElementById('status').dataset.state === 'awaiting');
    assert.equal(await statusText(page), 'Image reçue : déposez maintenant le masque.');
    assert.equal(await consoleText(page), '');
    await chromiumDrop(page, [fixture('flat.bmp')]);
    assert.equal(await settled(page), 'running');
    assert.equal(await consoleText(page), expectedConsole('picture.bmp', 'flat.bmp'));
    assert.equal(await viewDisagreements(page), '');
    await finish(page);
  });

  it('refuses a drop of three files, saying how many came, and runs nothing', needs('cdp'), async () => {
    const page = await openPage(site);
    await chromiumDrop(page, [fixture('picture.bmp')]);
    await chromiumDrop(page, ['picture.bmp', 'flat.bmp', 'terrace.bmp'].map(fixture));
    await page.waitForFunction(() => document.getElementById('status').dataset.state === 'refused');
    assert.equal(await statusText(page), '3 fichiers déposés : déposez-en deux, l\'image puis le masque.');
    // The picture dropped before is let go too: the next file is a picture.
    await chromiumDrop(page, [fixture('flat.bmp')]);
    await page.waitForFunction(() => document.getElementById('status').dataset.state === 'awaiting');
    assert.equal(await consoleText(page), '');
    await finish(page);
  });

  it('runs the pair chosen last, even when an earlier one arrives after it', needs('cdp'), async () => {
    const page = await openPage(site);
    // The island's two files are held on their way until the next pair runs.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    const held = [];
    page.on('request', (request) => {
      if (/\/island(_mask)?\.bmp$/.test(new URL(request.url()).pathname)) held.push(request);
      else request.continue();
    });
    await page.click('#sample');
    const deadline = Date.now() + 5000;
    while (held.length < 2 && Date.now() < deadline) await new Promise((done) => setTimeout(done, 50));
    assert.equal(held.length, 2, 'the island\'s files were not asked for');
    await (await page.$('#image')).uploadFile(fixture('picture.bmp'));
    await (await page.$('#mask')).uploadFile(fixture('flat.bmp'));
    assert.equal(await settled(page), 'running');
    const finished = held.map((request) => new Promise((done) => {
      page.on('requestfinished', (ended) => { if (ended === request) done(); });
    }));
    for (const request of held) await request.continue();
    await Promise.all(finished);
    // Time for the island's pair, read at last, to run if it were let.
    await page.evaluate(() => new Promise((done) => setTimeout(done, 500)));
    assert.equal(await page.$eval('#status', (status) => status.dataset.state), 'running');
    assert.equal(await consoleText(page), expectedConsole('picture.bmp', 'flat.bmp'));
    assert.equal(await viewDisagreements(page), '');
    await finish(page);
  });

  it('lets each pair go whole: forty in a row keep the heap and the listeners level', needs('cdp'), async () => {
    const page = await openPage(site);
    const warnings = [];
    page.on('console', (message) => {
      if (/WebGL/.test(message.text())) warnings.push(message.text());
    });
    let fifth;
    let lastCanvas;
    for (let pair = 1; pair <= 40; pair++) {
      if (pair === 40) lastCanvas = await page.$('#canvas');
      // Only the new pair's state counts.
      await page.$eval('#status', (status) => { status.dataset.state = 'asked'; });
      await page.click('#sample');
      assert.equal(await settled(page), 'running', `pair ${pair}`);
      if (pair === 5) {
        fifth = {heap: await chromiumHeapAfterCollection(page), listeners: await chromiumListenerCounts(page)};
      }
    }
    assert.deepEqual(warnings, []);
    // Lost at once, not left for the browser to reclaim some day.
    assert.equal(await lastCanvas.evaluate((canvas) => canvas.getContext('webgl').isContextLost()), true);
    await lastCanvas.dispose();
    assert.deepEqual(await chromiumListenerCounts(page), fifth.listeners);
    const heap = await chromiumHeapAfterCollection(page);
    assert.ok(heap - fifth.heap < 10e6, `the heap grew from ${fifth.heap} to ${heap} bytes`);
    await finish(page);
  });
});

describe('the viewer on the canvas', () => {
  // 1.8 degrees, or 1.8 units of distance, per pixel of pointer travel.
  const drags = [
    {name: 'a left drag up and left turns about both axes', moves: [['left', 250, 250, -15, -10, 5]],
     view: {rotX: -18, rotY: -27}},
    {name: 'a drag of one pointer move turns the whole way', moves: [['left', 250, 250, 10, 0, 1]],
     view: {rotY: 18}},
    {name: 'a right drag down moves the relief farther', moves: [['right', 250, 250, 0, 10, 5]],
     view: {transZ: 13}},
    {name: 'a right drag up brings it nearer', moves: [['right', 250, 250, 0, -5, 5]], view: {transZ: -14}},
    {name: 'a middle drag changes nothing', moves: [['middle', 200, 200, 40, 40, 4], ['left', 250, 250, 10, 0, 5]],
     view: {rotY: 18}},
  ];
  for (const {name, moves, view} of drags) {
    it(name, async () => {
      const page = await openViewer();
      for (const move of moves) await drag(page, ...move);
      assert.equal(await viewDisagreements(page, view), '');
      await finish(page);
    });
  }

  it('opens with the window title, flat and face-on', async () => {
    const page = await openViewer();
    assert.equal(await page.title(), WINDOW_TITLE);
    await finish(page);
  });

  it('takes a canvas resized mid-drag from where the pointer then is, without turning', async () => {
    const page = await openViewer();
    const box = await (await page.$('#canvas')).boundingBox();
    const [x, y] = [Math.round(box.x), Math.round(box.y)];
    await page.mouse.move(x + 100, y + 250);
    await page.mouse.down();
    await page.mouse.move(x + 120, y + 250, {steps: 4});
    // Half its size on screen, as a window made narrower: a pixel there is
    // two of the canvas's.
    await page.$eval('#canvas', (canvas) => { canvas.style.maxWidth = '250px'; });
    await page.mouse.move(x + 121, y + 125);
    await page.mouse.move(x + 122, y + 125);
    await page.mouse.up();
    await page.$eval('#canvas', (canvas) => { canvas.style.maxWidth = ''; });
    assert.equal(await viewDisagreements(page, {rotY: 1.8 * (20 + 2)}), '');
    await finish(page);
  });

  it('takes a wheel step as a press and release, ending the drag, and does not scroll', async () => {
    const page = await openViewer();
    await page.evaluate(() => { document.body.style.minHeight = '5000px'; });
    const box = await (await page.$('#canvas')).boundingBox();
    await page.mouse.move(box.x + 250, box.y + 250);
    await page.mouse.down();
    await page.mouse.move(box.x + 255, box.y + 250);
    await page.mouse.wheel({deltaY: 120});
    await page.mouse.move(box.x + 260, box.y + 250, {steps: 5});
    await page.mouse.up();
    assert.equal(await viewDisagreements(page, {rotY: 9}), '');
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await finish(page);
  });

  it('shows no context menu over the canvas', async () => {
    const page = await openViewer();
    await page.evaluate(() => {
      window.addEventListener('contextmenu', (event) => { window.menuRefused = event.defaultPrevented; });
    });
    const box = await (await page.$('#canvas')).boundingBox();
    await page.mouse.click(box.x + 100, box.y + 100, {button: 'right'});
    assert.equal(await page.evaluate(() => window.menuRefused), true);
    await finish(page);
  });

  it('raises and lowers a square by half its height per + and -', async () => {
    const page = await openViewer('terrace.bmp');
    for (let i = 0; i < 20; i++) await pressKey(page, KEYS.plus);
    assert.equal(await viewDisagreements(page, {reliefFactor: 10}, TERRACE), '');
    for (let i = 0; i < 30; i++) await pressKey(page, KEYS.minus);
    assert.equal(await viewDisagreements(page, {reliefFactor: -5}, TERRACE), '');
    await finish(page);
  });

  it('reads + and - on the keypad', async () => {
    const page = await openViewer('terrace.bmp');
    for (let i = 0; i < 3; i++) await pressKey(page, KEYS.keypadPlus);
    await pressKey(page, KEYS.keypadMinus);
    assert.equal(await viewDisagreements(page, {reliefFactor: 1}, TERRACE), '');
    await finish(page);
  });

  it('reads keys by the character they type, on any layout', needs('layouts'), async () => {
    const page = await openViewer('terrace.bmp');
    for (const key of [KEYS.azertyPlus, KEYS.germanPlus, KEYS.keypadPlus]) {
      for (let i = 0; i < 3; i++) await pressKey(page, key);
    }
    assert.equal(await viewDisagreements(page, {reliefFactor: 4.5}, TERRACE), '');
    for (const key of [KEYS.azertyMinus, KEYS.keypadMinus]) {
      for (let i = 0; i < 3; i++) await pressKey(page, key);
    }
    await pressKey(page, KEYS.azertyA);
    assert.equal(await viewDisagreements(page, {reliefFactor: 1.5}, TERRACE), '');
    assert.equal(await settled(page), 'running');
    await pressKey(page, KEYS.azertyQ);
    await expectEnded(page);
    await finish(page);
  });

  it('leaves Ctrl + and Ctrl q to the browser', async () => {
    const page = await openViewer('terrace.bmp');
    // Some engines send the modifiers' own keydowns too; only the keys count.
    await page.evaluate(() => {
      window.keysTaken = [];
      window.addEventListener('keydown', (event) => {
        if (event.key !== 'Control' && event.key !== 'Shift') window.keysTaken.push(event.defaultPrevented);
      });
    });
    await pressKey(page, KEYS.ctrlPlus);
    await pressKey(page, KEYS.ctrlQ);
    assert.deepEqual(await page.evaluate(() => window.keysTaken), [false, false]);
    assert.equal(await settled(page), 'running');
    await pressKey(page, KEYS.plus);
    assert.equal(await viewDisagreements(page, {reliefFactor: 0.5}, TERRACE), '');
    await finish(page);
  });

  it('takes the keys again after a click on the page around the canvas', async () => {
    const page = await openViewer('terrace.bmp');
    const box = await (await page.$('#canvas')).boundingBox();
    // Beside the canvas, and in the page's margin: nothing there takes the focus.
    for (const [x, y] of [[box.x + box.width + 100, box.y + 250], [3, box.y + 250]]) {
      await page.mouse.click(x, y);
      assert.equal(await page.evaluate(() => document.activeElement === document.body), true, `after a click at ${x}`);
      await pressKey(page, KEYS.plus);
    }
    assert.equal(await viewDisagreements(page, {reliefFactor: 1}, TERRACE), '');
    await finish(page);
  });

  it('leaves the keys to the page\'s own controls while one has the focus', async () => {
    const page = await openViewer('terrace.bmp');
    await page.focus('#sample');
    await pressKey(page, KEYS.plus);
    await pressKey(page, KEYS.q);
    assert.equal(await settled(page), 'running');
    await (await page.$('#canvas')).click();
    await pressKey(page, KEYS.plus);
    assert.equal(await viewDisagreements(page, {reliefFactor: 0.5}, TERRACE), '');
    await finish(page);
  });

  for (const key of ['q', 'shiftQ']) {
    it(`ends on ${KEYS[key].key}, leaving an empty canvas that takes no more input`, async () => {
      const page = await openViewer();
      await pressKey(page, KEYS[key]);
      await expectEnded(page);
      const rgb = await grabCanvas(page);
      assert.ok(rgb.every((value) => value <= 8), 'the canvas still shows the relief');
      await pressKey(page, KEYS.plus);
      await drag(page, 'left', 250, 250, 20, 20, 4);
      await finish(page);
    });
  }
});

describe('a browser without WebGL', () => {
  it('says at once that the viewer cannot open, and runs no pair', needs('no-webgl'), async () => {
    const plain = await startSite({withoutWebGL: true});
    try {
      const page = await openPage(plain);
      await page.waitForFunction(() => document.getElementById('status').textContent.includes('WebGL'),
                                 {timeout: 10000});
      await (await page.$('#image')).uploadFile(`${plain.root}/fixtures/picture.bmp`);
      await (await page.$('#mask')).uploadFile(`${plain.root}/fixtures/flat.bmp`);
      await new Promise((done) => setTimeout(done, 500));
      assert.equal(await page.$eval('#status', (status) => status.dataset.state), 'idle');
      assert.match(await page.$eval('#status', (status) => status.textContent), /n'offre pas WebGL/);
      assert.equal(await consoleText(page), '');
      assert.equal(await page.title(), PAGE_TITLE);
      await finish(page);
    } finally {
      await plain.stop();
    }
  });
});
