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
// ORVANE2_BENCH_ROUNDS sets the rounds (7 when unset), for a quick look.
//
// - first frame: from navigation to the end of the drawing of the first
//   frame's 130,050 triangles, the page showing the sample pair (given in
//   its address, so no click is timed), the floor the same grid;
// - frame: the benchmark's frame (the sample at factor 4, turned 30 degrees
//   about both axes, 500 x 500), drawn until the GPU is done, the median of
//   40 after 5 to warm up: the program's own frame timer built for the web,
//   the floor's own loop, and the frame timer natively;
// - CPU per drag step: the page (on the sample pair, once its first frame
//   is measured and its worker is ready), the floor and the three.js page
//   (once their frames are timed) turned by a real left drag, as a person
//   turns the relief: the button down at the canvas's centre, pointer
//   moves of STEP_PIXELS each (rightwards and down), each waiting until the
//   frame it caused has been drawn and the next animation frame has begun,
//   then the button up. The user and system time of every process of the
//   browser over DRAG_STEPS of them after DRAG_WARM_UP_STEPS, divided by
//   the steps (see
//   process_cpu.mjs: the processes below the bench's own, those that end
//   meanwhile included), with the wall time per step; the X server's own
//   CPU (Firefox and WebKit draw through it) apart, as it is not the
//   browser's.
//
// The three.js page (web/bench/three.html) draws the floor's grid with
// three.js from the web package's node_modules; its first frame, frame and
// CPU per step are measured as the floor's, in the same rounds. So is the
// first frame of the floor inside the page's own HTML (worded/), which
// tells the page's text's share of the page's first frame from the
// program's.
//
// Medians of the rounds, with the ratio of each pair, and the page's bytes
// on the wire as chromium received them (headers included), the page as
// served to anyone, without the first frame's watch. Then a first visit in
// every engine, counted by a server of its own (every byte it sent,
// headers and compression included): the bytes before the first frame,
// the page's against the floor's, and the visit's whole bytes once the
// service worker has kept its files and the network has been quiet for a
// second, with the files sent whole more than once and those answered
// unchanged (304); in WebKit also as a person starts MiniBrowser, with an
// HTTP cache (under WebKitWebDriver it keeps none).
import {execFileSync} from 'node:child_process';
import {copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {RENDERERS, launchChromium} from '../tools/chromium.mjs';
import {serveFolder} from '../tools/serve.mjs';
import {launchBrowser} from '../tests/engines.mjs';
import {answeredSince, openInMiniBrowser} from '../tests/webdriver_page.mjs';
import {childrenOf, readProcesses, treeCpuMs, xServerCpuMs} from './process_cpu.mjs';

const ROUNDS = Number(process.env.ORVANE2_BENCH_ROUNDS || 7);
const FRAME_TRIANGLES = 255 * 255 * 2;
const FRAME_WAIT_MS = 10000;
const DRAG_STEPS = 40;
const DRAG_WARM_UP_STEPS = 5;      // of the same drag, before the measured ones
const STEP_PIXELS = {x: 2, y: 1};  // 3.6 degrees about y and 1.8 about x a step
const SETTLE_MS = 1000;            // before a drag, for what the load left running
const [webDist, webBuild, nativeTimer, island, mask] = process.argv.slice(2);
if (!mask) {
  console.log('usage: node web/bench/bench_web.mjs WEB_DIST BUILD_WEB_DIR NATIVE_FRAME_TIME ISLAND MASK');
  process.exit(1);
}

// One site: the page at its root, the frame timer under frame/, the floor
// under floor/, the three.js page under three/, each with the sample pair
// beside it, and the page as shipped under shipped/, for its bytes on the
// wire.
const root = mkdtempSync(join(tmpdir(), 'orvane2-bench-web-'));
const here = (name) => fileURLToPath(new URL(name, import.meta.url));
cpSync(webDist, root, {recursive: true});
cpSync(webDist, join(root, 'shipped'), {recursive: true});
for (const folder of ['frame', 'floor', 'three', 'worded']) {
  mkdirSync(join(root, folder));
  copyFileSync(island, join(root, folder, 'island.bmp'));
  copyFileSync(mask, join(root, folder, 'island_mask.bmp'));
}
copyFileSync(join(webBuild, 'frame_time.js'), join(root, 'frame', 'frame_time.js'));
copyFileSync(join(webBuild, 'frame_time.wasm'), join(root, 'frame', 'frame_time.wasm'));
copyFileSync(here('frame.html'), join(root, 'frame', 'index.html'));
copyFileSync(here('floor.html'), join(root, 'floor', 'index.html'));
for (const folder of ['floor', 'three', 'worded']) copyFileSync(here('floor.js'), join(root, folder, 'floor.js'));
writeFileSync(join(root, 'worded', 'index.html'), floorInPage(readFileSync(join(webDist, 'index.html'), 'utf8')));
copyFileSync(here('three.html'), join(root, 'three', 'index.html'));
copyFileSync(here('three_page.mjs'), join(root, 'three', 'three_page.mjs'));
// three.js as its package builds it: the module and the core it imports.
for (const name of ['three.module.js', 'three.core.js']) {
  copyFileSync(here(`../node_modules/three/build/${name}`), join(root, 'three', name));
}
cpSync(webDist, join(root, 'visit'), {recursive: true});
for (const folder of ['', 'frame', 'floor', 'three', 'worded', 'visit']) watchFramesIn(join(root, folder, 'index.html'));
const {server, url} = await serveFolder(root);
const SAMPLE = '?image=island.bmp&mask=island_mask.bmp';
const PAGE = url + SAMPLE;
// The other engines, by the names the page's tests know them by.
const ENGINES = {Firefox: 'firefox', WebKit: 'webkit'};
const SETUPS = [...Object.keys(RENDERERS), ...Object.keys(ENGINES)];

// The floor inside the page's own HTML, under worded/: its text and styles,
// the canvas where the page has it, floor.js in place of the page's two
// scripts. Its first frame against the floor's is what the page's text
// costs, whatever the program does.
function floorInPage(html) {
  const scripts = /<script src="page\.js"><\/script>\s*<script src="ORVANE2\.js"><\/script>/;
  if (!scripts.test(html)) throw new Error('the page\'s index.html no longer ends with its two scripts');
  return html.replace(scripts, '<pre id="result" hidden></pre>\n<script src="floor.js"></script>');
}

// The watch below, first in the page's <head>, so that it runs before any
// of the page's scripts in every engine, WebDriver's included, which cannot
// add a script to a page as it is opened.
function watchFramesIn(file) {
  const html = readFileSync(file, 'utf8');
  const head = /<head[^>]*>/i.exec(html);
  if (!head) throw new Error(`${file} has no <head> for the frames' watch`);
  const at = head.index + head[0].length;
  const watch = `<script>(${watchFrames})(${FRAME_TRIANGLES}, ${FRAME_WAIT_MS});</script>`;
  writeFileSync(file, html.slice(0, at) + watch + html.slice(at));
}

// The frames drawn, counted by their triangles, whatever draw calls carried
// them, in WebGL 1 and 2: window.firstFrameMs, the moment the GPU has drawn
// the first frame; window.framesDrawn; and window.frameDrawn(n), which
// resolves once n frames have been drawn and the animation frame after the
// n-th has begun (the n-th handed on to be shown), or fails after waitMs.
function watchFrames(triangles, waitMs) {
  let drawn = 0;
  let waiting = [];
  window.framesDrawn = 0;
  function answer() {
    const due = waiting.filter(({count}) => count <= window.framesDrawn);
    waiting = waiting.filter(({count}) => count > window.framesDrawn);
    for (const {done} of due) requestAnimationFrame(() => done(window.framesDrawn));
  }
  window.frameDrawn = (count) => new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error(`frame ${count} not drawn within ${waitMs} ms`)), waitMs);
    waiting.push({count, done: (frames) => { clearTimeout(timer); done(frames); }});
    answer();
  });
  const counted = (gl, mode, count) => {
    if (mode !== gl.TRIANGLES) return;
    drawn += count / 3;
    if (drawn < triangles * (window.framesDrawn + 1)) return;
    window.framesDrawn = Math.floor(drawn / triangles);
    if (window.firstFrameMs === undefined) {
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));  // waits for the drawing
      window.firstFrameMs = performance.now();
    }
    answer();
  };
  for (const context of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!context) continue;
    const proto = context.prototype;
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
}

// chromium on one of RENDERERS, or one of ENGINES.
function launch(setup) {
  return ENGINES[setup] ? launchBrowser(ENGINES[setup]) : launchChromium({renderer: setup});
}

// A page in a browser of its own, which `measure` reads once it has loaded,
// given what `prepare` made of the page before it was opened, the browser
// and the processes launching it started (those this process gained;
// another browser's may still be ending). An error in the page ends the
// measurement where the engine reports page errors (WebDriver reports none:
// there the measurement times out).
async function inFreshBrowser(setup, address, measure, prepare = async () => null) {
  const before = new Set(childrenOf(process.pid));
  const browser = await launch(setup);
  const launched = childrenOf(process.pid).filter((pid) => !before.has(pid));
  try {
    const page = await browser.newPage();
    const failed = new Promise((_, fail) => page.on && page.on('pageerror', fail));
    const prepared = await prepare(page);
    await page.goto(address);
    return await Promise.race([measure(page, prepared, {browser, launched}), failed]);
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

// The pointer and the wait for a frame, as cheaply as each engine's
// automation sends them: puppeteer's mouse and evaluate, or plain WebDriver
// commands to the page's window (the WebDriver pages' own also collect the
// tests' problem probe after each, one more script a command).
function dragInput(page, browser) {
  if (!browser.run) {
    return {
      move: (x, y) => page.mouse.move(x, y),
      down: () => page.mouse.down(),
      up: () => page.mouse.up(),
      frameDrawn: (count) => page.evaluate((n) => window.frameDrawn(n), count),
    };
  }
  const pointer = (...actions) => browser.run('POST', '/actions', {
    actions: [{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions}],
  });
  return {
    move: (x, y) => pointer({type: 'pointerMove', duration: 0, origin: 'viewport', x, y}),
    down: () => pointer({type: 'pointerDown', button: 0}),
    up: () => pointer({type: 'pointerUp', button: 0}),
    frameDrawn: (count) => browser.run('POST', '/execute/sync', {script: 'return window.frameDrawn(arguments[0]);',
                                                                  args: [count]}),
  };
}

// The CPU in ms of the browser that started the processes `launched`, and
// of the X server.
function cpuNow(launched) {
  const processes = readProcesses();
  return {browser: treeCpuMs(launched, processes), xServer: xServerCpuMs(process.ppid, processes)};
}

// Until the page's service worker is ready, where the engine has one (10 s
// at most).
function workerReady(page) {
  return page.evaluate(() => Promise.race([
    navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => null) : null,
    new Promise((done) => setTimeout(done, 10000)),
  ]));
}

// A left drag across the canvas, each step waited for until its frame is
// drawn, DRAG_STEPS of it measured after DRAG_WARM_UP_STEPS: per step, the
// browser's CPU, the wall time and the X server's CPU (null without a
// server of the bench's own), in ms.
async function dragSteps(page, {browser, launched}, {worker = false} = {}) {
  if (worker) await workerReady(page);
  // The page's canvas lies below a small viewport's fold.
  await page.evaluate(() => document.getElementById('canvas').scrollIntoView({block: 'center'}));
  await new Promise((done) => setTimeout(done, SETTLE_MS));
  const [left, top, frames] = await page.evaluate(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return [Math.round(box.x), Math.round(box.y), window.framesDrawn];
  });
  if (!launched.length) throw new Error('no process of the browser found below the bench\'s');
  const input = dragInput(page, browser);
  const at = {x: left + 250, y: top + 250};
  await input.move(at.x, at.y);
  await input.down();
  let before;
  let begin;
  for (let step = 1; step <= DRAG_WARM_UP_STEPS + DRAG_STEPS; step++) {
    if (step === DRAG_WARM_UP_STEPS + 1) {
      before = cpuNow(launched);
      begin = performance.now();
    }
    await input.move(at.x + step * STEP_PIXELS.x, at.y + step * STEP_PIXELS.y);
    await input.frameDrawn(frames + step);
  }
  const wall = performance.now() - begin;
  const after = cpuNow(launched);
  await input.up();
  return {
    cpu: (after.browser - before.browser) / DRAG_STEPS,
    wall: wall / DRAG_STEPS,
    xServer: after.xServer === null ? null : (after.xServer - before.xServer) / DRAG_STEPS,
  };
}

// A copy of `folder` served alone, every byte it sends counted: sent(),
// the bytes so far; answers, the statuses each file was answered with (the
// site's root and its index.html are one file), and answered, the files in
// the order their answers ended; sentBefore(ms), the bytes
// sent by that moment of the wall clock; stop().
const SAMPLE_MS = 1;
async function countedSite(folder) {
  const {server, url} = await serveFolder(folder);
  const sockets = new Set();
  const answers = new Map();
  const answered = [];
  server.on('connection', (socket) => sockets.add(socket));
  server.on('request', (request, response) => {
    let path = request.url.split('?')[0];
    if (path.endsWith('/')) path += 'index.html';
    response.on('finish', () => {
      answers.set(path, [...(answers.get(path) ?? []), response.statusCode]);
      answered.push(path);
    });
  });
  const sent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  const sentBy = [];
  const sampler = setInterval(() => sentBy.push([Date.now(), sent()]), SAMPLE_MS);
  return {
    url, answers, answered, sent,
    sentBefore: (at) => sentBy.filter(([when]) => when <= at).at(-1)?.[1] ?? 0,
    // Until nothing has been sent for QUIET_MS; the bytes by then.
    quiet: async () => {
      let last = -1;
      while (sent() !== last) {
        last = sent();
        await new Promise((done) => setTimeout(done, QUIET_MS));
      }
      return last;
    },
    stop: () => {
      clearInterval(sampler);
      server.close();
      for (const socket of sockets) socket.destroy();
    },
  };
}

// A visit's whole bytes and requests, the files sent whole more than once
// and those the browser asked again and was told unchanged (304, headers
// only).
function visitCounts(site, whole) {
  const answered = (keep) => [...site.answers].map(([path, statuses]) => [path, statuses.filter(keep).length]);
  const named = (counts) => counts.map(([path, times]) => `${path} ${times}x`);
  return {
    whole, requests: [...site.answers.values()].reduce((sum, statuses) => sum + statuses.length, 0),
    again: named(answered((status) => status !== 304).filter(([, times]) => times > 1)),
    unchanged: named(answered((status) => status === 304).filter(([, times]) => times > 0)),
  };
}

// A first visit to a copy of `folder` (its first frame watched): the bytes
// sent before the first frame (as the page's clock puts it: what the
// harness notices later would count whatever the page asked for since),
// and once the service worker (where there is one) is ready and nothing has
// been sent for QUIET_MS, the visit's counts.
const QUIET_MS = 1000;
async function firstVisit(setup, folder, query, {worker = false} = {}) {
  const site = await countedSite(folder);
  try {
    return await inFreshBrowser(setup, site.url + query, async (page) => {
      await firstFrame(page);
      const frameAt = await page.evaluate(() => performance.timeOrigin + window.firstFrameMs);
      const beforeFirstFrame = site.sentBefore(frameAt);
      if (worker) await workerReady(page);
      return {beforeFirstFrame, ...visitCounts(site, await site.quiet())};
    });
  } finally {
    site.stop();
  }
}

// The files the page's worker in `folder` keeps, as paths of the site:
// its list, where the page goes by its name.
function keptFiles(folder) {
  const worker = readFileSync(join(folder, 'service_worker.js'), 'utf8');
  const page = /const PAGE = '([^']+)'/.exec(worker)?.[1];
  const list = /const KEPT = \[([^\]]*)\]/.exec(worker)?.[1];
  if (!page || !list) throw new Error('no list of kept files in the worker');
  return list.split(',').map((entry) => entry.trim()).filter(Boolean)
    .map((entry) => '/' + (entry === 'PAGE' ? page : entry.replace(/^'(.*)'$/, '$1')));
}

// A first visit in WebKit as a person makes it (see openInMiniBrowser):
// the worker's install revalidates from the HTTP cache, where under
// WebKitWebDriver every file the page loaded goes again. Its counts once
// every file the worker keeps has been asked for since the worker's script
// was and nothing has been sent for QUIET_MS.
const PERSON_VISIT_MS = 60000;
async function personVisitInWebKit(folder, query) {
  const site = await countedSite(folder);
  const browser = openInMiniBrowser(site.url + query);
  try {
    if (!await answeredSince(site.answered, '/service_worker.js', keptFiles(folder), PERSON_VISIT_MS)) {
      throw new Error(`WebKit's worker did not keep its files within ${PERSON_VISIT_MS} ms`);
    }
    return visitCounts(site, await site.quiet());
  } finally {
    await browser.close();
    site.stop();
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

// One round of a setup's measurements: the first frames and drags of the
// page, the floor and the three.js page in turns (which one first changing
// every round), the frames of the floor and the three.js page with them,
// then the page's frame. Its figures as the round's line gives them.
const SIDES = ['page', 'floor', 'three'];
const recordDrag = (setup, side, {cpu, wall, xServer}) => {
  record(`${setup} cpu ${side}`, cpu);
  record(`${setup} step ${side}`, wall);
  if (xServer !== null) record(`${setup} x ${side}`, xServer);
};
async function measureRound(setup, round) {
  const turns = [
    async () => {
      const [ms, drag] = await inFreshBrowser(setup, PAGE, async (page, _, launch) =>
        [await firstFrame(page), await dragSteps(page, launch, {worker: true})]);
      record(`${setup} first page`, ms);
      recordDrag(setup, 'page', drag);
    },
    ...['floor', 'three'].map((side) => async () => {
      const [ms, frame, drag] = await inFreshBrowser(setup, `${url}${side}/`, async (page, _, launch) =>
        [await firstFrame(page), await timedFrames(page), await dragSteps(page, launch)]);
      record(`${setup} first ${side}`, ms);
      record(`${setup} frame ${side}`, frame);
      recordDrag(setup, side, drag);
    }),
    async () => record(`${setup} first worded`, await inFreshBrowser(setup, `${url}worded/`, firstFrame)),
  ];
  const first = round % turns.length;
  for (const measure of [...turns.slice(first), ...turns.slice(0, first)]) await measure();
  record(`${setup} frame page`, await inFreshBrowser(setup, url + 'frame/', timedFrames));
  const sides = (key, digits) => `${last(`${setup} ${key} page`, digits)} ms (floor ${last(`${setup} ${key} floor`, digits)}, ` +
                                 `three.js ${last(`${setup} ${key} three`, digits)})`;
  return `${setup} first frame ${sides('first', 0)}, in the page's HTML ${last(`${setup} first worded`, 0)} ms, ` +
         `frame ${sides('frame', 1)}, ` +
         `CPU per drag step ${sides('cpu', 1)}, wall ${sides('step', 1)}`;
}

let wire;
const visits = [];
try {
  for (const setup of SETUPS) {
    visits.push([setup, {
      page: await firstVisit(setup, join(root, 'visit'), SAMPLE, {worker: true}),
      floor: await firstVisit(setup, join(root, 'floor'), ''),
      person: ENGINES[setup] === 'webkit' ? await personVisitInWebKit(join(root, 'visit'), SAMPLE) : null,
    }]);
  }
  wire = await inFreshBrowser('SwiftShader', url + 'shipped/' + SAMPLE, async (page, counter) => {
    await page.waitForSelector('#status[data-state="running"]', {timeout: 120000});
    return counter.settled();
  }, wireCounter);
  for (let round = 1; round <= ROUNDS; round++) {
    for (const setup of SETUPS) console.log(`round ${round}: ${await measureRound(setup, round)}`);
    record('native', nativeFrame());
    console.log(`round ${round}: native frame ${figures.native.at(-1).toFixed(1)} ms`);
  }
} finally {
  server.close();
  rmSync(root, {recursive: true, force: true});
}

const against = (ms, other, otherMs) => `${ms.toFixed(1)} ms, ${other} ${otherMs.toFixed(1)} ms, ratio ${(ms / otherMs).toFixed(2)}`;
const versus = (what, ...measured) => `${what} in the browser: ${against(...measured)}`;
// The page's median against the floor's and the three.js page's.
const sided = (setup, key) => {
  const [page, floor, three] = SIDES.map((side) => median(figures[`${setup} ${key} ${side}`]));
  return `${against(page, 'WebGL floor', floor)}; three.js ${three.toFixed(1)} ms, ratio ${(page / three).toFixed(2)}`;
};
const KINDS = [['first frame', 'first'], ['frame', 'frame'], ['CPU per drag step, all the browser\'s processes', 'cpu'],
               ['wall time per drag step', 'step']];
for (const setup of SETUPS) {
  console.log(RENDERERS[setup] ? `chromium on ${setup}:` : `in ${setup}:`);
  for (const [what, key] of KINDS) console.log(`  ${what}: ${sided(setup, key)}`);
  const [page, floor, worded] = ['page', 'floor', 'worded'].map((side) => median(figures[`${setup} first ${side}`]));
  console.log(`  first frame of the floor in the page's HTML: ${worded.toFixed(1)} ms, ratio to the floor ` +
              `${(worded / floor).toFixed(2)}; the page against it ${(page / worded).toFixed(2)}`);
  if (figures[`${setup} x page`]) {
    const [page, floor, three] = SIDES.map((side) => median(figures[`${setup} x ${side}`]).toFixed(1));
    console.log(`  the X server's CPU per drag step, not counted above: page ${page} ms, floor ${floor} ms, three.js ${three} ms`);
  }
}
console.log(versus('frame', median(figures['llvmpipe frame page']), 'native', median(figures.native)));
console.log(`page on the wire: ${wire.bytes} bytes in ${wire.responses} responses`);
const visitLine = (counts) => `${counts.whole} in all in ${counts.requests} requests; sent again: ` +
                              `${counts.again.join(', ') || 'none'}; answered unchanged: ${counts.unchanged.join(', ') || 'none'}`;
for (const [setup, {page, floor, person}] of visits) {
  console.log(`first visit in ${setup}: ${page.beforeFirstFrame} bytes before the first frame (floor ` +
              `${floor.beforeFirstFrame}, ratio ${(page.beforeFirstFrame / floor.beforeFirstFrame).toFixed(2)}), ` +
              `${visitLine(page)} (floor ${floor.whole} in all)`);
  if (person) console.log(`  started as a person starts it, its HTTP cache kept: ${visitLine(person)}`);
}
