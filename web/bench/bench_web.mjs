// make bench-web: the page against a WebGL floor of the project's own
// (web/bench/floor.html: the same grid from static buffers, one
// drawElements, the program's camera), and the program's frame in the
// browser against the same frame natively, measured in turns in one run, a
// fresh chromium for every measurement, on SwiftShader (the renderer of a
// browser without a GPU, and of the page's tests) and on Mesa's llvmpipe
// (the renderer the native frame uses). Run under an X server:
//
//   node web/bench/bench_web.mjs WEB_DIST BUILD_WEB_DIR NATIVE_FRAME_TIME ISLAND MASK
//
// - first frame: from navigation to the end of the drawing of the first
//   frame's 130,050 triangles, the page showing the sample pair (given in
//   its address, so no click is timed), the floor the same grid;
// - frame: the benchmark's frame (the sample at factor 4, turned 30 degrees
//   about both axes, 500 x 500), drawn until the GPU is done, the median of
//   40 after 5 to warm up: the program's own frame timer built for the web,
//   the floor's own loop, and the frame timer natively.
//
// Medians of the rounds, with the ratio of each pair, and the page's bytes
// on the wire as the browser received them (headers included).
import {execFileSync} from 'node:child_process';
import {copyFileSync, cpSync, mkdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {RENDERERS, launchChromium} from '../tools/chromium.mjs';
import {serveFolder} from '../tools/serve.mjs';

const ROUNDS = 7;
const FIRST_FRAME_TRIANGLES = 255 * 255 * 2;
const [webDist, webBuild, nativeTimer, island, mask] = process.argv.slice(2);
if (!mask) {
  console.log('usage: node web/bench/bench_web.mjs WEB_DIST BUILD_WEB_DIR NATIVE_FRAME_TIME ISLAND MASK');
  process.exit(1);
}

// One site: the page at its root, the frame timer under frame/, the floor
// under floor/, each with the sample pair beside it.
const root = mkdtempSync(join(tmpdir(), 'orvane2-bench-web-'));
const here = (name) => fileURLToPath(new URL(name, import.meta.url));
cpSync(webDist, root, {recursive: true});
for (const folder of ['frame', 'floor']) {
  mkdirSync(join(root, folder));
  copyFileSync(island, join(root, folder, 'island.bmp'));
  copyFileSync(mask, join(root, folder, 'island_mask.bmp'));
}
copyFileSync(join(webBuild, 'frame_time.js'), join(root, 'frame', 'frame_time.js'));
copyFileSync(join(webBuild, 'frame_time.wasm'), join(root, 'frame', 'frame_time.wasm'));
copyFileSync(here('frame.html'), join(root, 'frame', 'index.html'));
copyFileSync(here('floor.html'), join(root, 'floor', 'index.html'));
copyFileSync(here('floor.js'), join(root, 'floor', 'floor.js'));
const {server, url} = await serveFolder(root);
const PAGE = url + '?image=island.bmp&mask=island_mask.bmp';

// Put into every page before its own scripts: the moment the GPU has drawn
// the first frame's triangles, whatever draw calls carried them.
function watchFirstFrame(triangles) {
  const proto = WebGLRenderingContext.prototype;
  let drawn = 0;
  const counted = (gl, mode, count) => {
    if (mode !== gl.TRIANGLES || window.firstFrameMs !== undefined) return;
    drawn += count / 3;
    if (drawn < triangles) return;
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));  // waits for the drawing
    window.firstFrameMs = performance.now();
  };
  const drawElements = proto.drawElements;
  const drawArrays = proto.drawArrays;
  proto.drawElements = function (mode, count, type, offset) {
    drawElements.call(this, mode, count, type, offset);
    counted(this, mode, count);
  };
  proto.drawArrays = function (mode, first, count) {
    drawArrays.call(this, mode, first, count);
    counted(this, mode, count);
  };
}

// A page in a chromium of its own, which `measure` reads once it has loaded.
async function inFreshBrowser(renderer, address, measure) {
  const browser = await launchChromium({renderer});
  try {
    const page = await browser.newPage();
    const failed = new Promise((_, fail) => page.on('pageerror', fail));
    await page.evaluateOnNewDocument(watchFirstFrame, FIRST_FRAME_TRIANGLES);
    const wire = await wireCounter(page);
    await page.goto(address);
    return await Promise.race([measure(page, wire), failed]);
  } finally {
    await browser.close();
  }
}

// The bytes of every response the page received, as the network carried
// them; settled() waits until every request has ended.
async function wireCounter(page) {
  const session = await page.createCDPSession();
  const open = new Set();
  const counter = {bytes: 0, responses: 0};
  session.on('Network.requestWillBeSent', (event) => open.add(event.requestId));
  session.on('Network.loadingFinished', (event) => {
    open.delete(event.requestId);
    counter.bytes += event.encodedDataLength;
    counter.responses++;
  });
  session.on('Network.loadingFailed', (event) => open.delete(event.requestId));
  await session.send('Network.enable');
  counter.settled = async () => {
    while (open.size) await new Promise((done) => setTimeout(done, 20));
    return counter;
  };
  return counter;
}

const firstFrame = (page) =>
  page.waitForFunction(() => window.firstFrameMs, {timeout: 120000}).then((handle) => handle.jsonValue());

const frameMs = (text) => {
  const found = /frame: ([0-9.]+) ms/.exec(text);
  if (!found) throw new Error('no frame time in: ' + text);
  return Number(found[1]);
};

async function timedFrames(page) {
  await page.waitForSelector('#result[data-done]', {timeout: 120000});
  return frameMs(await page.$eval('#result', (result) => result.textContent));
}

function nativeFrame() {
  return frameMs(execFileSync(nativeTimer, [island, mask], {encoding: 'utf8'}));
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const figures = {};
const record = (name, ms) => (figures[name] ??= []).push(ms);
let wire = null;
try {
  for (let round = 1; round <= ROUNDS; round++) {
    const line = [];
    for (const renderer of Object.keys(RENDERERS)) {
      // Each pair in turns, which one first changing every round.
      const pair = [
        async () => {
          const [ms, counted] = await inFreshBrowser(renderer, PAGE, async (page, counter) =>
            [await firstFrame(page), await counter.settled()]);
          record(`${renderer} first page`, ms);
          wire ??= counted;
        },
        async () => {
          const [ms, frame] = await inFreshBrowser(renderer, url + 'floor/', async (page) =>
            [await firstFrame(page), await timedFrames(page)]);
          record(`${renderer} first floor`, ms);
          record(`${renderer} frame floor`, frame);
        },
      ];
      if (round % 2 == 0) pair.reverse();
      for (const measure of pair) await measure();
      record(`${renderer} frame page`, await inFreshBrowser(renderer, url + 'frame/', timedFrames));
      line.push(`${renderer} first frame ${figures[`${renderer} first page`].at(-1).toFixed(0)} ms ` +
                `(floor ${figures[`${renderer} first floor`].at(-1).toFixed(0)}), frame ` +
                `${figures[`${renderer} frame page`].at(-1).toFixed(1)} ms ` +
                `(floor ${figures[`${renderer} frame floor`].at(-1).toFixed(1)})`);
    }
    record('native', nativeFrame());
    console.log(`round ${round}: ${line.join('; ')}; native ${figures.native.at(-1).toFixed(1)} ms`);
  }
} finally {
  server.close();
  rmSync(root, {recursive: true, force: true});
}

const versus = (what, ms, other, otherMs) =>
  `${what} in the browser: ${ms.toFixed(1)} ms, ${other} ${otherMs.toFixed(1)} ms, ratio ${(ms / otherMs).toFixed(2)}`;
for (const renderer of Object.keys(RENDERERS)) {
  console.log(`on ${renderer}:`);
  for (const [what, key] of [['first frame', 'first'], ['frame', 'frame']]) {
    console.log('  ' + versus(what, median(figures[`${renderer} ${key} page`]), 'WebGL floor',
                              median(figures[`${renderer} ${key} floor`])));
  }
}
console.log(versus('frame', median(figures['llvmpipe frame page']), 'native', median(figures.native)));
console.log(`page on the wire: ${wire.bytes} bytes in ${wire.responses} responses`);
