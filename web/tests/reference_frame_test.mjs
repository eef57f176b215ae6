// The web build's GL layer against emscripten's own GL emulation
// (ORVANE2_WEB_REFERENCE names the build folder that holds the programs
// linked on it, see web/toolkit/reference_program.cmake): the same
// triangles, so the same pixels, byte for byte. The page, in every view the
// same input gives both; and the viewer's frame of a grid whose colours fall
// between the byte steps, which no picture gives (layer_frame/).
import assert from 'node:assert/strict';
import {copyFileSync, cpSync, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {after, before, describe, it} from 'node:test';

import {serveFolder} from '../tools/serve.mjs';
import {stampWorker} from '../tools/stamp_worker.mjs';
import {NEEDS_PROBE} from './engines.mjs';
import {KEYS, addProbe, drag, grabCanvas, openPage, pressKey, settled, startSite} from './page_harness.mjs';

const referenceBuild = process.env.ORVANE2_WEB_REFERENCE;
if (!referenceBuild) throw new Error('ORVANE2_WEB_REFERENCE must be set (make test-web sets it)');
const SETTLE_MS = 200;
const SETTLE_TIMEOUT_MS = 10000;

const here = dirname(fileURLToPath(import.meta.url));

let site;
let reference;
let layerFrames;
before(async () => {
  site = await startSite();
  // The same site with the reference program in the page's place, from
  // another origin, so that neither's service worker serves the other.
  const root = mkdtempSync(join(tmpdir(), 'orvane2-reference-'));
  cpSync(site.root, root, {recursive: true});
  for (const ending of ['js', 'wasm']) {
    copyFileSync(join(referenceBuild, `ORVANE2_reference.${ending}`), join(root, `ORVANE2.${ending}`));
  }
  stampWorker(root);
  const {server, url} = await serveFolder(root);
  reference = {url, browser: site.browser, server, root};
  // layer/ and emulation/: the grid's frame on each.
  const frames = mkdtempSync(join(tmpdir(), 'orvane2-layer-frame-'));
  for (const [folder, program] of [['layer', 'layer_frame'], ['emulation', 'layer_frame_reference']]) {
    mkdirSync(join(frames, folder));
    copyFileSync(join(here, 'layer_frame', 'index.html'), join(frames, folder, 'index.html'));
    // The script under the name the page loads, the module under its own.
    copyFileSync(join(referenceBuild, `${program}.js`), join(frames, folder, 'layer_frame.js'));
    copyFileSync(join(referenceBuild, `${program}.wasm`), join(frames, folder, `${program}.wasm`));
    if (NEEDS_PROBE) addProbe(join(frames, folder));
  }
  const served = await serveFolder(frames);
  layerFrames = {url: served.url, browser: site.browser, server: served.server, root: frames};
});
after(async () => {
  for (const served of [reference, layerFrames]) {
    if (!served) continue;
    served.server.close();
    rmSync(served.root, {recursive: true, force: true});
  }
  if (site) await site.stop();
});

// The canvas once two grabs SETTLE_MS apart agree.
async function settledCanvas(page) {
  const deadline = Date.now() + SETTLE_TIMEOUT_MS;
  let last = await grabCanvas(page);
  for (;;) {
    await new Promise((done) => setTimeout(done, SETTLE_MS));
    const now = await grabCanvas(page);
    if (differingPixels(now, last) === 0) return now;
    if (Date.now() > deadline) throw new Error('the canvas did not settle');
    last = now;
  }
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) count++;
  }
  return count;
}

// The steps, done in turn to one page; the frame after each.
const STEPS = [
  ['flat, face-on', async () => {}],
  ['raised by four + presses', async (page) => { for (let i = 0; i < 4; i++) await pressKey(page, KEYS.plus); }],
  ['turned by a left drag', (page) => drag(page, 'left', 250, 250, -17, -12, 5)],
  ['moved farther by a right drag', (page) => drag(page, 'right', 250, 250, 0, 6, 3)],
];

// One page at a time: a page behind another draws no frame to grab.
async function framesOf(where, path) {
  const page = await openPage(where, path);
  assert.equal(await settled(page), 'running');
  const frames = [];
  for (const [, step] of STEPS) {
    await step(page);
    frames.push(await settledCanvas(page));
  }
  const problems = page.problems;
  await page.close();
  assert.deepEqual(problems, []);
  return frames;
}

describe('the page against the GL emulation', () => {
  const pairs = [
    ['the sample island', '?image=island.bmp&mask=island_mask.bmp'],
    ['the tests\' terrace', '?image=fixtures/picture.bmp&mask=fixtures/terrace.bmp'],
  ];
  for (const [name, path] of pairs) {
    it(`draws ${name} as the emulation does, byte for byte, in every view`, async () => {
      const frames = await framesOf(site, path);
      const expected = await framesOf(reference, path);
      STEPS.forEach(([view], i) => {
        assert.equal(differingPixels(frames[i], expected[i]), 0, `${view}: pixels that differ from the emulation's`);
      });
    });
  }

  // ChangeColours(first row, rows, channel (3: all), thousandths): some of
  // the frame's draws change, the others are drawn again as they were.
  const CHANGES = [
    ['as made', null],
    ['after the green of three rows moved a byte step', [100, 3, 1, 4]],
    ['after every colour moved a third of a byte step', [0, 256, 3, 1]],
    ['after the red of the rows of about one draw moved', [150, 8, 0, -400]],
  ];
  it('draws colours between the byte steps, and outside them, as the emulation does, and again as they change', async () => {
    const grab = async (folder) => {
      const page = await openPage(layerFrames, folder + '/');
      await page.waitForSelector('body[data-started]');
      const shown = [];
      for (const [, change] of CHANGES) {
        if (change) await page.evaluate((args) => window.layerFrame._ChangeColours(...args), change);
        shown.push(await settledCanvas(page));
      }
      const problems = page.problems;
      await page.close();
      assert.deepEqual(problems, []);
      return shown;
    };
    const layer = await grab('layer');
    const emulation = await grab('emulation');
    assert.ok(layer[0].some((value) => value !== 0), 'the layer drew nothing');
    CHANGES.forEach(([frame], i) => {
      assert.ok(i == 0 || differingPixels(emulation[i], emulation[i - 1]) > 0, `${frame}: the frame did not change`);
      assert.equal(differingPixels(layer[i], emulation[i]), 0, `${frame}: pixels that differ from the emulation's`);
    });
  });

  it('uploads the corners of the draws that changed, and no others', async () => {
    const page = await openPage(layerFrames, 'layer/');
    await page.waitForSelector('body[data-started]');
    await settledCanvas(page);
    const counted = () => page.evaluate(() => ({...window.counted}));
    const first = await counted();
    const countedAfter = async (change) => {
      const before = await counted();
      await page.evaluate((args) => window.layerFrame._ChangeColours(...args), change);
      await page.waitForFunction((draws) => window.counted.draws > draws, {}, before.draws);
      await settledCanvas(page);
      const after = await counted();
      return {draws: after.draws - before.draws, uploads: after.uploads - before.uploads};
    };
    assert.deepEqual(await countedAfter([0, 0, 0, 0]), {draws: first.draws, uploads: 0}, 'a frame of the same corners');
    const threeRows = await countedAfter([100, 3, 1, 4]);
    assert.equal(threeRows.draws, first.draws);
    assert.ok(threeRows.uploads > 0 && threeRows.uploads <= first.uploads / 8,
              `three rows changed: ${threeRows.uploads} uploads, against ${first.uploads} for the first frame`);
    const problems = page.problems;
    await page.close();
    assert.deepEqual(problems, []);
  });
});
