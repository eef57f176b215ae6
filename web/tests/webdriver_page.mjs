// WebKit through W3C WebDriver: WebKitWebDriver on a free port of
// 127.0.0.1, driving WebKitGTK's MiniBrowser on the display in DISPLAY.
// launchWebDriverBrowser() gives a browser with newPage() and close(), and
// its pages the small part of puppeteer's Page that the page tests use, with
// the same names and arguments, so one test file runs here as in puppeteer:
// goto, setViewport, evaluate, $eval, $, click, focus, mouse, keyboard,
// title, close, waitForFunction, waitForSelector, screenshotRgb; element
// handles with click, boundingBox and uploadFile. openInMiniBrowser()
// starts MiniBrowser as a person does, without WebDriver, and
// answeredSince() waits for its worker's install as the server sees it.
//
// WebDriver has no page events: what puppeteer reports through page.on()
// (uncaught errors, console errors, requests) the probe script that the
// harness puts first in the page records, and page.problems holds it.
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {decodePng} from './png.mjs';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const DRIVER_START_MS = 10000;
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';  // W3C's key for an element reference
const BUTTONS = {left: 0, middle: 1, right: 2};

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => done(port));
    });
  });
}

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// One WebDriver command; a WebDriver error becomes a thrown Error naming it.
async function command(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : {'Content-Type': 'application/json; charset=utf-8'},
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const reply = await response.json();
  if (reply.value && reply.value.error) {
    const error = new Error(`WebDriver ${method} ${path}: ${reply.value.error}: ${reply.value.message}`);
    error.webdriver = reply.value.error;
    throw error;
  }
  return reply.value;
}

// Starts the driver on a free port; a port taken between the look-up and
// the driver's start makes the driver exit, and another port is tried.
async function startDriver() {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=local'],
                         {stdio: ['ignore', 'ignore', 'pipe']});
    let log = '';
    driver.stderr.on('data', (chunk) => { log += chunk; });
    let exited = false;
    // The driver, and with it the browser, ends with node; a signal to the
    // tests' process group reaches it directly. An ended driver takes its
    // listener with it, or every browser started would leave one behind.
    const stop = () => driver.kill();
    process.once('exit', stop);
    const ended = new Promise((done) => driver.once('exit', () => {
      exited = true;
      process.off('exit', stop);
      done();
    }));
    const base = `http://127.0.0.1:${port}`;
    const deadline = Date.now() + DRIVER_START_MS;
    while (!exited && Date.now() < deadline) {
      try {
        const status = await command(base, 'GET', '/status');
        // A driver that found the port taken exits at once: whoever
        // answered then was another's.
        await pause(200);
        if (status && status.ready !== false && !exited) return {driver, base, ended};
      } catch {
        // not listening yet
      }
      await pause(50);
    }
    driver.kill();
    if (!exited) throw new Error('WebKitWebDriver did not answer on port ' + port + ': ' + log);
  }
  throw new Error('WebKitWebDriver found no free port');
}

function elementId(reference) {
  return reference[ELEMENT];
}

// The function as a WebDriver script, called with the script's arguments;
// WebDriver awaits a promise it returns, as puppeteer's evaluate does.
function scriptFor(fn) {
  return `return (${fn.toString()}).apply(null, arguments);`;
}

// A served page without the probe would report no problem at all, and so
// pass every check of them: its absence is a problem of its own.
const TAKE_PROBLEMS = `if (window.takeProblems) return window.takeProblems();
  if (!/^https?:$/.test(location.protocol) || window.probeMissed) return [];
  window.probeMissed = true;
  return ['no problem probe in ' + location.href];`;

function makeElement(page, id) {
  const reference = {[ELEMENT]: id};
  const element = {
    reference,
    async click() {
      await page.run('POST', `/element/${id}/click`, {});
    },
    // Relative to the viewport, as puppeteer's.
    async boundingBox() {
      return page.evaluate((node) => {
        const box = node.getBoundingClientRect();
        return {x: box.x, y: box.y, width: box.width, height: box.height};
      }, element);
    },
    // A file input takes the path as typed text, as WebDriver defines.
    async uploadFile(...paths) {
      await page.run('POST', `/element/${id}/value`, {text: paths.join('\n')});
    },
  };
  return element;
}

function makeMouse(page) {
  let at = {x: 0, y: 0};
  const pointer = (actions) => page.run('POST', '/actions', {
    actions: [{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions}],
  });
  const moveTo = ({x, y}) => ({type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y)});
  const mouse = {
    // As puppeteer: `steps` moves along the straight line from where the
    // pointer is, the last one onto (x, y).
    async move(x, y, {steps = 1} = {}) {
      const from = at;
      const moves = [];
      for (let i = 1; i <= steps; i++) {
        moves.push(moveTo({x: from.x + (x - from.x) * (i / steps), y: from.y + (y - from.y) * (i / steps)}));
      }
      at = {x, y};
      await pointer(moves);
    },
    async down({button = 'left'} = {}) {
      await pointer([moveTo(at), {type: 'pointerDown', button: BUTTONS[button]}]);
    },
    async up({button = 'left'} = {}) {
      await pointer([moveTo(at), {type: 'pointerUp', button: BUTTONS[button]}]);
    },
    async click(x, y, {button = 'left'} = {}) {
      at = {x, y};
      await pointer([moveTo(at), {type: 'pointerDown', button: BUTTONS[button]},
                     {type: 'pointerUp', button: BUTTONS[button]}]);
    },
    async wheel({deltaX = 0, deltaY = 0} = {}) {
      await page.run('POST', '/actions', {
        actions: [{type: 'wheel', id: 'wheel', actions: [
          {type: 'scroll', x: Math.round(at.x), y: Math.round(at.y), deltaX, deltaY, duration: 0, origin: 'viewport'}]}],
      });
    },
  };
  return mouse;
}

// Key values as WebDriver sends them: a character, or one of its codes for
// keys that type none (puppeteer's names for those keys).
const KEY_VALUES = {Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D', Enter: '\uE007',
                    Tab: '\uE004', Escape: '\uE00C', Backspace: '\uE003', NumpadAdd: '\uE025',
                    NumpadSubtract: '\uE027'};

function makeKeyboard(page) {
  const keys = (actions) => page.run('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions}]});
  const value = (key) => KEY_VALUES[key] || key;
  return {
    async down(key) {
      await keys([{type: 'keyDown', value: value(key)}]);
    },
    async up(key) {
      await keys([{type: 'keyUp', value: value(key)}]);
    },
    async press(key) {
      await keys([{type: 'keyDown', value: value(key)}, {type: 'keyUp', value: value(key)}]);
    },
  };
}

async function makePage(browser, handle) {
  const page = {
    // What the probe has recorded, kept up to date after every command, as
    // puppeteer's page events keep theirs.
    problems: [],
    // Every command goes to this page's window, whichever was current.
    async run(method, path, body) {
      await browser.switchTo(handle);
      const value = await browser.run(method, path, body);
      page.problems.push(...await browser.run('POST', '/execute/sync', {script: TAKE_PROBLEMS, args: []}));
      return value;
    },
    async goto(url) {
      await page.run('POST', '/url', {url});
    },
    // The window is made large enough that its viewport holds the size.
    async setViewport({width, height}) {
      const [innerWidth, innerHeight, outerWidth, outerHeight] =
        await page.evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
      await page.run('POST', '/window/rect', {width: width + outerWidth - innerWidth,
                                             height: height + outerHeight - innerHeight});
    },
    // An element handle among the arguments arrives as its element.
    async evaluate(fn, ...args) {
      const values = args.map((arg) => (arg && arg.reference ? arg.reference : arg));
      return page.run('POST', '/execute/sync', {script: scriptFor(fn), args: values});
    },
    async $eval(selector, fn, ...args) {
      const element = await page.$(selector);
      if (!element) throw new Error(`no element matches ${selector}`);
      return page.evaluate(fn, element, ...args);
    },
    async $(selector) {
      try {
        return makeElement(page, elementId(await page.run('POST', '/element', {using: 'css selector', value: selector})));
      } catch (error) {
        if (error.webdriver === 'no such element') return null;
        throw error;
      }
    },
    async click(selector) {
      const element = await page.$(selector);
      if (!element) throw new Error(`no element matches ${selector}`);
      await element.click();
    },
    async focus(selector) {
      await page.$eval(selector, (element) => element.focus());
    },
    async title() {
      return page.run('GET', '/title');
    },
    async waitForFunction(fn, {timeout = 30000, polling = 100} = {}, ...args) {
      const deadline = Date.now() + timeout;
      for (;;) {
        const value = await page.evaluate(fn, ...args);
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`waitForFunction timed out after ${timeout} ms`);
        await pause(polling);
      }
    },
    // As puppeteer's: visible is a box of some size, not hidden by style.
    async waitForSelector(selector, {visible = false, timeout = 30000} = {}) {
      await page.waitForFunction((wanted, mustShow) => {
        const element = document.querySelector(wanted);
        if (!element || !mustShow) return Boolean(element);
        const box = element.getBoundingClientRect();
        return getComputedStyle(element).visibility !== 'hidden' && box.width > 0 && box.height > 0;
      }, {timeout}, selector, visible);
      return page.$(selector);
    },
    // The viewport as RGB bytes, cropped to `clip`: an element screenshot
    // of a WebGL canvas comes back black in WebKitGTK, the viewport's is right.
    async screenshotRgb({x, y, width, height}) {
      const frame = decodePng(Buffer.from(await page.run('GET', '/screenshot'), 'base64'));
      if (x + width > frame.width || y + height > frame.height) {
        throw new Error(`the viewport's screenshot is ${frame.width} x ${frame.height}, too small for the clip`);
      }
      const rgb = Buffer.alloc(width * height * 3);
      for (let row = 0; row < height; row++) {
        const start = ((y + row) * frame.width + x) * 3;
        frame.rgb.copy(rgb, row * width * 3, start, start + width * 3);
      }
      return rgb;
    },
    async close() {
      await browser.switchTo(handle);
      await browser.run('DELETE', '/window');
      await browser.switchTo(browser.first);
    },
  };
  page.mouse = makeMouse(page);
  page.keyboard = makeKeyboard(page);
  return page;
}

export async function launchWebDriverBrowser() {
  const {driver, base, ended} = await startDriver();
  let session;
  try {
    session = await command(base, 'POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']},
    }}});
  } catch (error) {
    driver.kill();
    throw error;
  }
  const path = `/session/${session.sessionId}`;
  const first = await command(base, 'GET', path + '/window');
  const browser = {
    version: `${session.capabilities.browserName} ${session.capabilities.browserVersion}`,
    first,
    current: first,
    run: (method, route, body) => command(base, method, path + route, body),
    async switchTo(handle) {
      if (browser.current === handle) return;
      await browser.run('POST', '/window', {handle});
      browser.current = handle;
    },
    // The session's first window stays open, blank, so that closing a page
    // never ends the session. A page has a window of its own: MiniBrowser
    // takes no pointer input in a tab it does not show.
    async newPage() {
      const {handle} = await browser.run('POST', '/window/new', {type: 'window'});
      return makePage(browser, handle);
    },
    // Once closed, the driver and its browser have ended, as puppeteer's.
    async close() {
      try {
        await command(base, 'DELETE', path);
      } finally {
        driver.kill();
        await ended;
      }
    },
  };
  return browser;
}

// MiniBrowser as a person starts it, on `address`, on the display in
// DISPLAY: no WebDriver, and a profile of its own in a scratch folder (its
// HTTP cache, which MiniBrowser under WebKitWebDriver never has, and its
// workers' caches), which close() removes once the browser has ended.
const MINIBROWSER_END_MS = 5000;
export function openInMiniBrowser(address) {
  const profile = mkdtempSync(join(tmpdir(), 'orvane2-minibrowser-'));
  const folders = {HOME: profile, XDG_CACHE_HOME: join(profile, 'cache'), XDG_CONFIG_HOME: join(profile, 'config'),
                   XDG_DATA_HOME: join(profile, 'data')};
  // In a process group of its own, with the web and network processes it starts.
  const browser = spawn(MINIBROWSER, [address], {env: {...process.env, ...folders}, stdio: 'ignore', detached: true});
  const ended = new Promise((done) => {
    browser.on('exit', done);
    browser.on('error', done);  // never started: nothing to end
  });
  const signal = (name) => {
    try {
      process.kill(-browser.pid, name);
    } catch {
      // already ended
    }
  };
  return {
    async close() {
      signal('SIGTERM');
      const timer = setTimeout(() => signal('SIGKILL'), MINIBROWSER_END_MS);
      await ended;
      clearTimeout(timer);
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Until each of `files` has been answered since `script` was, in
// `answered` (paths in the order their answers ended, which a server of
// the caller's fills): a service worker's install, seen from the server.
// False when `ms` pass first.
export async function answeredSince(answered, script, files, ms) {
  const deadline = Date.now() + ms;
  const done = () => {
    const since = answered.indexOf(script);
    return since >= 0 && files.every((file) => answered.indexOf(file, since) > since);
  };
  while (!done()) {
    if (Date.now() > deadline) return false;
    await new Promise((wake) => setTimeout(wake, 50));
  }
  return true;
}
