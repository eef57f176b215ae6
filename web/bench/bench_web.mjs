// make bench-web: the page against a WebGL floor of the project's own
// (web/bench/floor.html: the same grid from static buffers, one
// drawElements, the program's camera), and the program's frame in the
// browser against the same frame natively, measured in turns in one run, a
// fresh browser for every measurement: chromium on SwiftShader (the
// renderer of a browser without a GPU, and of the page's tests) and on
// Mesa's llvmpipe (the renderer the native frame uses), Firefox and WebKit
// (each in a window on the X display, WebGL on llvmpipe), started as the
// page's tests start them. Run under an X server:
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
// on the wire as chromium received them (headers included), the page as
// served to anyone, without the first frame's watch. Then a first visit in
// every engine, counted by a server of its own (every byte it sent,
// headers and compression included): the bytes before the first frame,
// the page's against the floor's, and the visit's whole bytes once the
// service worker has kept its files and the network has been quiet for a
// second, with the files sent whole more than once and those answered
// unchanged (304).
import {execFileSync} from 'node:child_process';
import {copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {RENDERERS, launchChromium} from '../tools/chromium.mjs';
import {serveFolder} from '../tools/serve.mjs';
import {launchBrowser} from '../tests/engines.mjs';

const ROUNDS = 7;
const FIRST_FRAME_TRIANGLES = 255 * 255 * 2;
const [webDist, webBuild, nativeTimer, island, mask] = process.argv.slice(2);
if (!mask) {
  console.log('usage: node web/bench/bench_web.mjs WEB_DIST BUILD_WEB_DIR NATIVE_FRAME_TIME ISLAND MASK');
  process.exit(1);
}

// One site: the page at its root, the frame timer under frame/, the floor
// under floor/, each with the sample pair beside it, and the page as
// shipped under shipped/, for its bytes on the wire.
const root = mkdtempSync(join(tmpdir(), 'orvane2-bench-web-'));
const here = (name) => fileURLToPath(new URL(name, import.meta.url));
cpSync(webDist, root, {recursive: true});
cpSync(webDist, join(root, 'shipped'), {recursive: true});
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
cpSync(webDist, join(root, 'visit'), {recursive: true});
for (const folder of ['', 'frame', 'floor', 'visit']) watchFirstFrameIn(join(root, folder, 'index.html'));
const {server, url} = await serveFolder(root);
const SAMPLE = '?image=island.bmp&mask=island_mask.bmp';
const PAGE = url + SAMPLE;
// The other engines, by the names the page's tests know them by.
const ENGINES = {Firefox: 'firefox', WebKit: 'webkit'};

// The watch below, first in the page's <head>, so that it runs before any
// of the page's scripts in every engine, WebDriver's included, which cannot
// add a script to a page as it is opened.
function watchFirstFrameIn(file) {
  const html = readFileSync(file, 'utf8');
  const head = /<head[^>]*>/i.exec(html);
  if (!head) throw new Error(`${file} has no <head> for the first frame's watch`);
  const at = head.index + head[0].length;
  const watch = `<script>(${watchFirstFrame})(${FIRST_FRAME_TRIANGLES});</script>`;
  writeFileSync(file, html.slice(0, at) + watch + html.slice(at));
}

// The moment the GPU has drawn the first frame's triangles, whatever draw
// calls carried them.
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

// chromium on one of RENDERERS, or one of ENGINES.
function launch(setup) {
  return ENGINES[setup] ? launchBrowser(ENGINES[setup]) : launchChromium({renderer: setup});
}

// A page in a browser of its own, which `measure` reads once it has loaded,
// given what `prepare` made of the page before it was opened. An error in
// the page ends the measurement where the engine reports page errors
// (WebDriver reports none: there the measurement times out).
async function inFreshBrowser(setup, address, measure, prepare = async () => null) {
  const browser = await launch(setup);
  try {
    const page = await browser.newPage();
    const failed = new Promise((_, fail) => page.on && page.on('pageerror', fail));
    const prepared = await prepare(page);
    await page.goto(address);
    return await Promise.race([measure(page, prepared), failed]);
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

async function firstFrame(page) {
  await page.waitForFunction(() => window.firstFrameMs, {timeout: 120000});
  return page.evaluate(() => window.firstFrameMs);
}

const frameMs = (text) => {
  const found = /frame: ([0-9.]+) ms/.exec(text);
  if (!found) throw new Error('no frame time in: ' + text);
  return Number(found[1]);
};

async function timedFrames(page) {
  await page.waitForSelector('#result[data-done]', {timeout: 120000});
  return frameMs(await page.$eval('#result', (result) => result.textContent));
}

// A first visit to a copy of `folder` (its first frame watched) served
// alone: the bytes sent before the first frame (as the page's clock puts
// it: what the harness notices later would count whatever the page asked
// for since), and once the service worker (where there is one) is ready
// and nothing has been sent for QUIET_MS, the bytes, the paths sent whole
// more than once and those the browser asked again and was told unchanged
// (304, headers only).
const QUIET_MS = 1000;
const SAMPLE_MS = 1;
async function firstVisit(setup, folder, query, {worker = false} = {}) {
  const {server, url: visitUrl} = await serveFolder(folder);
  const sockets = new Set();
  const answers = new Map();  // path: the statuses it was answered with
  server.on('connection', (socket) => sockets.add(socket));
  server.on('request', (request, response) => {
    const path = request.url.split('?')[0];
    response.on('finish', () => answers.set(path, [...(answers.get(path) ?? []), response.statusCode]));
  });
  const sent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  // The bytes sent by each moment of the visit, on the wall clock.
  const sentBy = [];
  const sampler = setInterval(() => sentBy.push([Date.now(), sent()]), SAMPLE_MS);
  try {
    return await inFreshBrowser(setup, visitUrl + query, async (page) => {
      await firstFrame(page);
      const frameAt = await page.evaluate(() => performance.timeOrigin + window.firstFrameMs);
      const beforeFirstFrame = sentBy.filter(([at]) => at <= frameAt).at(-1)?.[1] ?? 0;
      if (worker) {
        await page.evaluate(() => Promise.race([
          navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => null) : null,
          new Promise((done) => setTimeout(done, 10000)),
        ]));
      }
      let last = -1;
      while (sent() !== last) {
        last = sent();
        await new Promise((done) => setTimeout(done, QUIET_MS));
      }
      const answered = (keep) => [...answers].map(([path, statuses]) => [path, statuses.filter(keep).length]);
      const named = (counts) => counts.map(([path, times]) => `${path} ${times}x`);
      return {
        beforeFirstFrame, whole: last, requests: [...answers.values()].reduce((sum, statuses) => sum + statuses.length, 0),
        again: named(answered((status) => status !== 304).filter(([, times]) => times > 1)),
        unchanged: named(answered((status) => status === 304).filter(([, times]) => times > 0)),
      };
    });
  } finally {
    clearInterval(sampler);
    server.close();
    for (const socket of sockets) socket.destroy();
  }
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
const last = (name, digits) => figures[name].at(-1).toFixed(digits);

// One round of a setup's measurements: the first frames of the page and
// the floor in turns, which one first changing every round, then the
// page's frame. Its figures as the round's line gives them.
async function measureRound(setup, round) {
  const pair = [
    async () => record(`${setup} first page`, await inFreshBrowser(setup, PAGE, firstFrame)),
    async () => {
      const [ms, frame] = await inFreshBrowser(setup, url + 'floor/', async (page) =>
        [await firstFrame(page), await timedFrames(page)]);
      record(`${setup} first floor`, ms);
      record(`${setup} frame floor`, frame);
    },
  ];
  if (round % 2 == 0) pair.reverse();
  for (const measure of pair) await measure();
  record(`${setup} frame page`, await inFreshBrowser(setup, url + 'frame/', timedFrames));
  return `${setup} first frame ${last(`${setup} first page`, 0)} ms (floor ${last(`${setup} first floor`, 0)}), ` +
         `frame ${last(`${setup} frame page`, 1)} ms (floor ${last(`${setup} frame floor`, 1)})`;
}

let wire;
const visits = [];
try {
  for (const setup of [...Object.keys(RENDERERS), ...Object.keys(ENGINES)]) {
    visits.push([setup, {
      page: await firstVisit(setup, join(root, 'visit'), SAMPLE, {worker: true}),
      floor: await firstVisit(setup, join(root, 'floor'), ''),
    }]);
  }
  wire = await inFreshBrowser('SwiftShader', url + 'shipped/' + SAMPLE, async (page, counter) => {
    await page.waitForSelector('#status[data-state="running"]', {timeout: 120000});
    return counter.settled();
  }, wireCounter);
  for (let round = 1; round <= ROUNDS; round++) {
    const line = [];
    for (const renderer of Object.keys(RENDERERS)) line.push(await measureRound(renderer, round));
    const engines = [];
    for (const engine of Object.keys(ENGINES)) engines.push(await measureRound(engine, round));
    record('native', nativeFrame());
    console.log(`round ${round}: ${line.join('; ')}; native ${figures.native.at(-1).toFixed(1)} ms`);
    console.log(`round ${round}: ${engines.join('; ')}`);
  }
} finally {
  server.close();
  rmSync(root, {recursive: true, force: true});
}

const against = (ms, other, otherMs) => `${ms.toFixed(1)} ms, ${other} ${otherMs.toFixed(1)} ms, ratio ${(ms / otherMs).toFixed(2)}`;
const versus = (what, ...measured) => `${what} in the browser: ${against(...measured)}`;
const KINDS = [['first frame', 'first'], ['frame', 'frame']];
for (const renderer of Object.keys(RENDERERS)) {
  console.log(`on ${renderer}:`);
  for (const [what, key] of KINDS) {
    console.log('  ' + versus(what, median(figures[`${renderer} ${key} page`]), 'WebGL floor',
                              median(figures[`${renderer} ${key} floor`])));
  }
}
for (const engine of Object.keys(ENGINES)) {
  for (const [what, key] of KINDS) {
    console.log(`in ${engine}: ${what} ` + against(median(figures[`${engine} ${key} page`]), 'WebGL floor',
                                                 median(figures[`${engine} ${key} floor`])));
  }
}
console.log(versus('frame', median(figures['llvmpipe frame page']), 'native', median(figures.native)));
console.log(`page on the wire: ${wire.bytes} bytes in ${wire.responses} responses`);
for (const [setup, visit] of visits) {
  const {page, floor} = visit;
  console.log(`first visit in ${setup}: ${page.beforeFirstFrame} bytes before the first frame (floor ` +
              `${floor.beforeFirstFrame}, ratio ${(page.beforeFirstFrame / floor.beforeFirstFrame).toFixed(2)}), ` +
              `${page.whole} in all in ${page.requests} requests (floor ${floor.whole}); sent again: ` +
              `${page.again.join(', ') || 'none'}; answered unchanged: ${page.unchanged.join(', ') || 'none'}`);
}
