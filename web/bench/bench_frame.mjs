// make bench-web: the benchmark's frame (the sample at factor 4, turned 30
// degrees about both axes, 500 x 500, finished with glFinish) timed in
// chromium and natively, in turns, in one run. Chromium draws through
// Mesa's llvmpipe here, the renderer the native frame uses, so the ratio is
// the cost of the web build itself; the frame on SwiftShader, the renderer
// of the page's tests, is printed beside it. Run under an X server:
//
//   node web/bench/bench_frame.mjs BUILD_WEB_DIR NATIVE_FRAME_TIME ISLAND MASK
//
// Ends with "frame in the browser: X ms, native Y ms, ratio Z" (medians).
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';
import {createRequire} from 'node:module';

import {serveFolder} from '../serve.mjs';

const require = createRequire(join(fileURLToPath(import.meta.url), '../../tests/package.json'));
const puppeteer = require('puppeteer-core');

const ROUNDS = 5;
const [webBuild, nativeTimer, island, mask] = process.argv.slice(2);
if (!mask) {
  console.log('usage: node web/bench/bench_frame.mjs BUILD_WEB_DIR NATIVE_FRAME_TIME ISLAND MASK');
  process.exit(1);
}

const root = mkdtempSync(join(tmpdir(), 'orvane2-bench-web-'));
copyFileSync(join(webBuild, 'frame_time.js'), join(root, 'frame_time.js'));
copyFileSync(join(webBuild, 'frame_time.wasm'), join(root, 'frame_time.wasm'));
copyFileSync(fileURLToPath(new URL('frame.html', import.meta.url)), join(root, 'index.html'));
copyFileSync(island, join(root, 'island.bmp'));
copyFileSync(mask, join(root, 'island_mask.bmp'));
const {server, url} = await serveFolder(root);
const RENDERERS = {
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
  SwiftShader: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
};
const browsers = {};
for (const [renderer, flags] of Object.entries(RENDERERS)) {
  browsers[renderer] = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...flags, ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
  });
}

const frameMs = (text) => {
  const found = /frame: ([0-9.]+) ms/.exec(text);
  if (!found) throw new Error('no frame time in: ' + text);
  return Number(found[1]);
};

async function browserFrame(renderer) {
  const page = await browsers[renderer].newPage();
  const failed = new Promise((_, fail) => page.on('pageerror', fail));
  await page.goto(url);
  await Promise.race([page.waitForSelector('#result[data-done]', {timeout: 120000}), failed]);
  const ms = frameMs(await page.$eval('#result', (result) => result.textContent));
  await page.close();
  return ms;
}

function nativeFrame() {
  return frameMs(execFileSync(nativeTimer, [island, mask], {encoding: 'utf8'}));
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const browserMs = [];
const swiftShaderMs = [];
const nativeMs = [];
try {
  for (let round = 1; round <= ROUNDS; round++) {
    browserMs.push(await browserFrame('llvmpipe'));
    swiftShaderMs.push(await browserFrame('SwiftShader'));
    nativeMs.push(nativeFrame());
    console.log(`round ${round}: browser ${browserMs.at(-1).toFixed(1)} ms (SwiftShader ` +
                `${swiftShaderMs.at(-1).toFixed(1)} ms), native ${nativeMs.at(-1).toFixed(1)} ms`);
  }
} finally {
  for (const browser of Object.values(browsers)) await browser.close();
  server.close();
  rmSync(root, {recursive: true, force: true});
}
const inBrowser = median(browserMs);
const native = median(nativeMs);
console.log(`frame in the browser on SwiftShader: ${median(swiftShaderMs).toFixed(1)} ms`);
console.log(`frame in the browser: ${inBrowser.toFixed(1)} ms, native ${native.toFixed(1)} ms, ` +
            `ratio ${(inBrowser / native).toFixed(2)}`);
