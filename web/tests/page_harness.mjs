// Opens the built page in one browser engine (chromium, firefox or webkit,
// see engines.mjs; ORVANE2_WEB_ENGINE picks it) from a static server on
// 127.0.0.1 that also serves the fixture pairs under fixtures/. The page is
// driven with trusted input events and its canvas judged pixel by pixel by
// the native camera model. One test file runs unchanged in every engine:
// pages answer the puppeteer Page methods evaluate, $eval, $, click, focus,
// mouse, title, close, waitForFunction, waitForSelector, and element
// handles uploadFile, click and boundingBox.
//
// A test that needs what not every engine has is marked with needs(), and
// an engine without it skips the test, naming the test and the reason:
//
//   it('turns the relief under two fingers', needs('cdp', 'touch'), async () => { ... });
//
//   'cdp'      a DevTools session, page.createCDPSession(): touch through
//              Input.dispatchTouchEvent, the heap, the listeners, real drops
//              of files (chromium only);
//   'touch'    touch events in the page (not desktop Firefox or WebKitGTK);
//   'layouts'  keys of other keyboard layouts, KEYS rows with a `layout`
//              (chromium only: WebDriver sends a key by its character);
//   'profiles' a fresh browser profile, site.browser.createBrowserContext()
//              (not WebKit);
//   'phone'    a viewport as narrow as a phone's, emulatePhone() (not WebKit);
//   'offline'  the network switched off, setOffline() (not WebKit);
//   'downloads' downloads saved into a folder, allowDownloads() (not WebKit);
//   'stored-pixels' a picture decoded as it is stored, its gamma and the
//              colours under its transparency untouched (not WebKit).
//
// ORVANE2_WEB_DIST names the built page (dist/web), ORVANE2_WEB_HELPER the
// native web_page_helper.
import {spawnSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

import {serveFolder} from '../tools/serve.mjs';
import {ENGINE, NEEDS_PROBE, allowDownloads, launchBrowser, missingFacilities, screenshotRgb, sendKey, setOffline}
  from './engines.mjs';

export {ENGINE};

export const CANVAS_SIZE = 500;
const VIEW_TIMEOUT_MS = 8000;

const dist = process.env.ORVANE2_WEB_DIST;
const helper = process.env.ORVANE2_WEB_HELPER;
if (!dist || !helper) throw new Error('ORVANE2_WEB_DIST and ORVANE2_WEB_HELPER must be set (make test-web sets them)');

// The options of a test that needs `facilities`: a skip, with the reason,
// in an engine that lacks one.
export function needs(...facilities) {
  const missing = missingFacilities(facilities);
  return missing ? {skip: missing} : {};
}

const PROBE = 'problem_probe.js';

// Without page events, the page's problems are recorded by a probe that
// runs before any of the page's own scripts.
export function addProbe(root) {
  const page = join(root, 'index.html');
  const html = readFileSync(page, 'utf8');
  const head = html.match(/<head[^>]*>/i);
  if (!head) throw new Error('index.html has no <head> for the problem probe');
  const at = head.index + head[0].length;
  writeFileSync(page, html.slice(0, at) + `<script src="${PROBE}"></script>` + html.slice(at));
  cpSync(join(dirname(fileURLToPath(import.meta.url)), PROBE), join(root, PROBE));
}

// `withoutWebGL` starts a browser that offers no WebGL.
export async function startSite({withoutWebGL = false} = {}) {
  const root = mkdtempSync(join(tmpdir(), 'orvane2-web-'));
  cpSync(dist, root, {recursive: true});
  if (NEEDS_PROBE) addProbe(root);
  mkdirSync(join(root, 'fixtures'));
  const made = spawnSync(helper, ['fixtures', join(root, 'fixtures')], {encoding: 'utf8'});
  if (made.status !== 0) throw new Error('fixtures: ' + made.stdout + made.stderr);
  const {server, url} = await serveFolder(root);
  // A browser that cannot start must not leave the server listening: node
  // would then wait for it forever instead of reporting the failure.
  let browser;
  try {
    browser = await launchBrowser(undefined, {withoutWebGL});
  } catch (error) {
    server.close();
    rmSync(root, {recursive: true, force: true});
    throw error;
  }
  return {
    url,
    root,
    server,
    expected: JSON.parse(made.stdout),
    browser,
    async stop() {
      await browser.close();
      server.close();
      rmSync(root, {recursive: true, force: true});
    },
  };
}

// A page of the site, with every uncaught error, console error and request
// to another origin kept for the test to check. `within` is the browser
// context to open it in (a fresh one has no service worker and no cache
// yet); `prepare` is done before the page loads.
export async function openPage(site, path = '', {within = site.browser, prepare = null} = {}) {
  const page = await within.newPage();
  await page.setViewport({width: 1000, height: 1400});
  if (prepare) await prepare(page);
  if (!NEEDS_PROBE) {
    const problems = [];
    const origin = new URL(site.url).origin;
    page.on('pageerror', (error) => problems.push('uncaught: ' + error.message));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push('console error: ' + message.text());
    });
    page.on('request', (request) => {
      const url = new URL(request.url());
      if (url.protocol !== 'data:' && url.origin !== origin) problems.push('request to ' + request.url());
    });
    page.problems = problems;
  }
  await page.goto(site.url + path);
  return page;
}

// A touch screen and a phone through the DevTools protocol (chromium only;
// elsewhere a phone is its narrow viewport); the network switched off and
// downloads into a folder (chromium and Firefox, see engines.mjs).

// The page's screen takes touch as well as the mouse.
export async function enableTouch(page, viewport = {width: 1000, height: 1400}) {
  await page.setViewport({...viewport, hasTouch: true});
}

export const PHONE = {width: 360, height: 740, deviceScaleFactor: 1, isMobile: true, hasTouch: true};

export async function emulatePhone(page) {
  await page.setViewport(PHONE);
}

export {allowDownloads, setOffline};

// Fingers on the canvas: `strokes` is one list of canvas-box positions per
// finger, all of the same length; the fingers go down at their first
// positions, move through the rest together, and lift (`end` 'touchCancel':
// the touch is cancelled instead). Every event goes through one DevTools
// session, as a touch screen's do.
export async function touchStrokes(page, strokes, {end = 'touchEnd'} = {}) {
  const {x, y} = await canvasBox(page);
  const session = await page.createCDPSession();
  const points = (step) => strokes.map((stroke, id) => ({x: x + stroke[step][0], y: y + stroke[step][1], id}));
  await session.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points(0)});
  for (let step = 1; step < strokes[0].length; step++) {
    await session.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: points(step)});
  }
  await session.send('Input.dispatchTouchEvent', {type: end, touchPoints: []});
  await session.detach();
}

// Waits until the page says the viewer runs or has ended; returns which.
export async function settled(page) {
  await page.waitForFunction(() => ['running', 'ended'].includes(document.getElementById('status').dataset.state),
                             {timeout: 10000});
  return page.$eval('#status', (status) => status.dataset.state);
}

export async function consoleText(page) {
  return page.$eval('#console', (view) => view.textContent);
}

async function canvasBox(page) {
  const box = await (await page.$('#canvas')).boundingBox();
  return {x: Math.round(box.x), y: Math.round(box.y)};
}

// What the canvas shows on screen, as RGB bytes.
export async function grabCanvas(page) {
  const {x, y} = await canvasBox(page);
  return screenshotRgb(page, {x, y, width: CANVAS_SIZE, height: CANVAS_SIZE});
}

// The canvas once the browser shows the same drawn frame twice running: a
// screenshot taken as the program starts may come before the browser has
// put its first frame on screen (seen in a cold WebKit). A canvas of one
// colour is no frame of a picture yet.
function oneColour(rgb) {
  for (let i = 3; i < rgb.length; i++) if (rgb[i] !== rgb[i % 3]) return false;
  return true;
}
export async function steadyCanvas(page) {
  const deadline = Date.now() + VIEW_TIMEOUT_MS;
  let last = await grabCanvas(page);
  for (;;) {
    const next = await grabCanvas(page);
    if ((next.equals(last) && !oneColour(next)) || Date.now() > deadline) return next;
    last = next;
  }
}

// Whether the canvas comes to show `frame` before the views' deadline.
export async function canvasComesToShow(page, frame) {
  const deadline = Date.now() + VIEW_TIMEOUT_MS;
  do {
    if ((await grabCanvas(page)).equals(frame)) return true;
  } while (Date.now() < deadline);
  return false;
}

// One camera model and one tolerance for every engine, the window tests'
// (one colour level, pixels at a cell's edge unjudged): measured on five
// views, Firefox's and WebKit's frames (Mesa's llvmpipe) are byte for byte
// the same, and chromium's (SwiftShader) differ from them by one level on
// under 1 % of pixels and wholly on at most 19 pixels of the relief's outline.
export function judge(rgb, view, terrace) {
  const v = {rotX: 0, rotY: 0, transZ: -5, reliefFactor: 0, ...view};
  const t = {first: 0, last: -1, height: 0, ...terrace};
  const result = spawnSync(helper, ['judge', v.rotX, v.rotY, v.transZ, v.reliefFactor, t.first, t.last, t.height]
                                   .map(String), {input: rgb, encoding: 'utf8'});
  return result.status === 0 ? '' : result.stdout || 'judge failed: ' + result.stderr;
}

// Waits until the canvas shows what the camera puts there for `view`;
// returns the disagreements of the last frame otherwise.
export async function viewDisagreements(page, view = {}, terrace = {}) {
  const deadline = Date.now() + VIEW_TIMEOUT_MS;
  let disagreements = '';
  do {
    disagreements = judge(await grabCanvas(page), view, terrace);
    if (!disagreements) return '';
    await new Promise((done) => setTimeout(done, 100));
  } while (Date.now() < deadline);
  return disagreements;
}

// A drag on the canvas, from (fromX, fromY) by (dx, dy) canvas pixels in
// `steps` pointer moves.
export async function drag(page, button, fromX, fromY, dx, dy, steps) {
  const {x, y} = await canvasBox(page);
  await page.mouse.move(x + fromX, y + fromY);
  await page.mouse.down({button});
  await page.mouse.move(x + fromX + dx, y + fromY + dy, {steps});
  await page.mouse.up({button});
}

// A key press as a keyboard sends it: `key` is the character typed, `code`
// the physical key and `keyCode` its old code, which differ by layout. A
// row with a `layout` is another layout's key where a US keyboard has
// another character; only a test marked needs('layouts') may press it.
// With `ctrl` held a key types nothing.
export async function pressKey(page, row) {
  await sendKey(page, row);
}

// Keys of a US keyboard, and of others where the key typing a character
// is elsewhere (old key codes as Windows reports them): on a French AZERTY
// keyboard '-' is on the 6 key and 'q' where a US keyboard has 'a'; on a
// German one '+' has a key of its own, without shift. AZERTY's '+' is
// where a US keyboard has it.
export const KEYS = {
  plus: {key: '+', code: 'Equal', keyCode: 187, shift: true},
  minus: {key: '-', code: 'Minus', keyCode: 189},
  q: {key: 'q', code: 'KeyQ', keyCode: 81},
  shiftQ: {key: 'Q', code: 'KeyQ', keyCode: 81, shift: true},
  keypadPlus: {key: '+', code: 'NumpadAdd', keyCode: 107},
  keypadMinus: {key: '-', code: 'NumpadSubtract', keyCode: 109},
  azertyPlus: {key: '+', code: 'Equal', keyCode: 187, shift: true},
  germanPlus: {key: '+', code: 'BracketRight', keyCode: 187, layout: 'German'},
  azertyMinus: {key: '-', code: 'Digit6', keyCode: 54, layout: 'AZERTY'},
  azertyQ: {key: 'q', code: 'KeyA', keyCode: 65, layout: 'AZERTY'},
  azertyA: {key: 'a', code: 'KeyQ', keyCode: 81, layout: 'AZERTY'},
  // The browser's zoom, and a key that ends programs elsewhere.
  ctrlPlus: {key: '+', code: 'Equal', keyCode: 187, shift: true, ctrl: true},
  ctrlQ: {key: 'q', code: 'KeyQ', keyCode: 81, ctrl: true},
};

// ---------------------------------------------------------------------------
// Chromium only: these go through the DevTools protocol.

// A drop on the page of files from disk, as a person drags them from a file
// manager: a folder, or a path where nothing is, as well as files.
export async function chromiumDrop(page, paths) {
  const box = await (await page.$('#console')).boundingBox();
  const at = {x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2)};
  const data = {items: [], files: paths, dragOperationsMask: 1};
  const session = await page.createCDPSession();
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await session.send('Input.dispatchDragEvent', {type, ...at, data});
  }
  await session.detach();
}

// The page's JavaScript heap, WebAssembly memories included, after a full
// collection, in bytes.
export async function chromiumHeapAfterCollection(page) {
  const session = await page.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  await session.detach();
  return page.evaluate(() => performance.memory.usedJSHeapSize);
}

// How many listeners are on window and on document.
export async function chromiumListenerCounts(page) {
  const session = await page.createCDPSession();
  const counts = {};
  for (const name of ['window', 'document']) {
    const {result} = await session.send('Runtime.evaluate', {expression: name});
    const {listeners} = await session.send('DOMDebugger.getEventListeners', {objectId: result.objectId});
    counts[name] = listeners.length;
  }
  await session.detach();
  return counts;
}
