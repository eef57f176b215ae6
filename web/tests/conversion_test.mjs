// Pictures the program refuses but the browser decodes: the page converts
// both files as ImageMagick's `convert FILE -auto-orient -resize 256x256!
// -type TrueColor out.bmp` does, runs the program on them below its verdict on the
// originals, and saves them. Judged against ImageMagick's own conversion:
// the saved bitmaps' pixels and the frame the program draws from them.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';

import {allowDownloads, canvasComesToShow, consoleText, needs, openPage, settled, startSite, steadyCanvas}
  from './page_harness.mjs';
import {encodePng, iccProfile} from './png.mjs';

// A picture with detail at every scale, so that a resampling that differs
// from ImageMagick's shows.
const pattern = (x, y) => [(x * 7 + y * 3) & 255, (x * y) & 255, (255 - (x ^ y)) & 255];

let site;
before(async () => {
  site = await startSite();
  const pictures = {'photo.png': [256, 256], 'wide.png': [400, 300], 'tall.png': [600, 1000], 'small.png': [100, 80],
                    'square.png': [300, 300], 'little.png': [100, 100]};
  for (const [name, [width, height]] of Object.entries(pictures)) {
    writeFileSync(join(site.root, 'fixtures', name), encodePng(width, height, pattern));
  }
  // A PNG whose gamma chunk says its samples are linear light.
  const linear = Buffer.alloc(4);
  linear.writeUInt32BE(100000);
  writeFileSync(join(site.root, 'fixtures', 'linear.png'), encodePng(400, 300, pattern, {chunks: [['gAMA', linear]]}));
  // Transparency of every level, none included, under colours of every
  // kind: one to resample, one of the program's size.
  const veiled = (x, y) => [...pattern(x, y), (x * 3 + y) & 255];
  writeFileSync(join(site.root, 'fixtures', 'veiled.png'), encodePng(300, 200, veiled, {alpha: true}));
  writeFileSync(join(site.root, 'fixtures', 'veil.png'), encodePng(256, 256, veiled, {alpha: true}));
  // A grey mask, which ImageMagick reads with a palette of greys.
  writeFileSync(join(site.root, 'fixtures', 'heights.png'),
                encodePng(400, 300, (x, y) => [pattern(x, y)[0]], {grey: true}));
  writeFileSync(join(site.root, 'fixtures', 'notes.txt'), 'not a picture\n');
  // A grey JPEG and a GIF, written by ImageMagick from the wide PNG: a pair
  // of one name.
  for (const [name, options] of [['wide.jpg', ['-type', 'Grayscale']], ['wide.gif', []]]) {
    const made = spawnSync('convert', [join(site.root, 'fixtures', 'wide.png'), ...options,
                                       join(site.root, 'fixtures', name)], {encoding: 'utf8'});
    if (made.status !== 0) throw new Error(`convert: ${made.stderr}`);
  }
  // A photo taken on its side: a JPEG (no colour subsampling) whose EXIF
  // orientation says to turn it a quarter clockwise.
  const plain = join(site.root, 'fixtures', 'plain.jpg');
  const made = spawnSync('convert', [join(site.root, 'fixtures', 'wide.png'), '-sampling-factor', '1x1', '-quality', '95',
                                     plain], {encoding: 'utf8'});
  if (made.status !== 0) throw new Error(`convert: ${made.stderr}`);
  writeFileSync(join(site.root, 'fixtures', 'turned.jpg'), withOrientation(readFileSync(plain), 6));
  // A JPEG with a colour profile far from sRGB: linear, wide primaries.
  const profile = join(site.root, 'fixtures', 'wide.icc');
  writeFileSync(profile, iccProfile({gamma: 1, primaries: [[0.6097, 0.3111, 0.0195], [0.2053, 0.6257, 0.0609],
                                                           [0.1492, 0.0632, 0.7446]]}));
  const profiled = spawnSync('convert', [join(site.root, 'fixtures', 'tall.png'), '-sampling-factor', '1x1', '-quality',
                                         '95', '-profile', profile, join(site.root, 'fixtures', 'profiled.jpg')],
                             {encoding: 'utf8'});
  if (profiled.status !== 0) throw new Error(`convert: ${profiled.stderr}`);
  mkdirSync(join(site.root, 'fixtures', 'converted'));
});

// A JPEG with an EXIF segment holding only its orientation, after the
// start of image.
function withOrientation(jpeg, orientation) {
  const tiff = Buffer.from([0x4D, 0x4D, 0, 42, 0, 0, 0, 8,  // big-endian, first directory at 8
                            0, 1,                           // one entry:
                            0x01, 0x12, 0, 3, 0, 0, 0, 1,   // orientation, one SHORT
                            0, orientation, 0, 0,
                            0, 0, 0, 0]);                   // no next directory
  const body = Buffer.concat([Buffer.from('Exif\0\0', 'latin1'), tiff]);
  const segment = Buffer.concat([Buffer.from([0xFF, 0xE1, (body.length + 2) >> 8, (body.length + 2) & 0xFF]), body]);
  return Buffer.concat([jpeg.subarray(0, 2), segment, jpeg.subarray(2)]);
}
after(async () => {
  if (site) await site.stop();
});

// ImageMagick's conversion of a fixture, into fixtures/converted/.
function imageMagick(name, converted) {
  const out = join(site.root, 'fixtures', 'converted', converted);
  const made = spawnSync('convert', [join(site.root, 'fixtures', name), '-auto-orient', '-resize', '256x256!',
                                     '-type', 'TrueColor', out], {encoding: 'utf8'});
  assert.equal(made.status, 0, made.stderr);
  return readFileSync(out);
}

// A 256 x 256 24-bit bitmap's pixel bytes, bottom row first.
function bitmapPixels(bytes) {
  assert.equal(bytes.toString('latin1', 0, 2), 'BM');
  assert.deepEqual([bytes.readInt32LE(18), bytes.readInt32LE(22), bytes.readUInt16LE(28), bytes.readUInt32LE(30)],
                   [256, 256, 24, 0]);
  const offset = bytes.readUInt32LE(10);
  return bytes.subarray(offset, offset + 256 * 256 * 3);
}

function largestDifference(a, b) {
  assert.equal(a.length, b.length);
  let largest = 0;
  for (let i = 0; i < a.length; i++) largest = Math.max(largest, Math.abs(a[i] - b[i]));
  return largest;
}

async function waitForFile(path) {
  const deadline = Date.now() + 10000;
  while (!existsSync(path) && Date.now() < deadline) await new Promise((done) => setTimeout(done, 100));
  return readFileSync(path);
}

async function choose(page, image, mask) {
  await (await page.$('#image')).uploadFile(join(site.root, 'fixtures', image));
  await (await page.$('#mask')).uploadFile(join(site.root, 'fixtures', mask));
}

async function finish(page) {
  const problems = page.problems;
  await page.close();
  assert.deepEqual(problems, []);
}

describe('converting a refused pair', () => {
  const cases = [
    // A picture of the program's size keeps every pixel; the mask, a
    // bitmap one pixel too narrow, is enlarged.
    {name: 'a 256 x 256 PNG and a bitmap of another size', image: 'photo.png', mask: 'narrow.bmp',
     converted: ['photo-image.bmp', 'narrow-masque.bmp']},
    {name: 'PNGs larger than 256 x 256, one wider and one taller', image: 'wide.png', mask: 'tall.png',
     converted: ['wide-image.bmp', 'tall-masque.bmp']},
    {name: 'a grey JPEG and a GIF of the same name', image: 'wide.jpg', mask: 'wide.gif',
     converted: ['wide-image.bmp', 'wide-masque.bmp']},
    {name: 'a picture smaller than 256 x 256 and a grey PNG mask', image: 'small.png', mask: 'heights.png',
     converted: ['small-image.bmp', 'heights-masque.bmp']},
    // Square, as the result is: resampled in the order ImageMagick takes for a picture wider than tall.
    {name: 'square PNGs of another size, one larger and one smaller', image: 'square.png', mask: 'little.png',
     converted: ['square-image.bmp', 'little-masque.bmp']},
    // ImageMagick turns the photo upright as told to (-auto-orient), as the
    // browser does, and applies no colour profile.
    {name: 'a JPEG taken on its side and a JPEG with a colour profile', image: 'turned.jpg', mask: 'profiled.jpg',
     converted: ['turned-image.bmp', 'profiled-masque.bmp']},
    // ImageMagick writes linear light in sRGB; each colour as stored, even
    // under no opacity at all, and weighted by its opacity where resampled.
    {name: 'a PNG with transparency to resample and a PNG of linear light', image: 'veiled.png', mask: 'linear.png',
     converted: ['veiled-image.bmp', 'linear-masque.bmp'], needs: 'stored-pixels'},
    {name: 'a PNG with transparency of the program\'s size and a grey PNG', image: 'veil.png', mask: 'heights.png',
     converted: ['veil-image.bmp', 'heights-masque.bmp'], needs: 'stored-pixels'},
  ];
  // The frame and the console of ImageMagick's conversion, and a page that
  // converted the pair itself and now runs the program on it: a pair
  // chosen on the open page, or named in its address, so refused as it
  // opens, before the conversion's own script has come.
  async function convertOnPage(image, mask, converted, {inAddress = false} = {}) {
    const reference = await openPage(site, `?image=fixtures/converted/${converted[0]}&mask=fixtures/converted/${converted[1]}`);
    assert.equal(await settled(reference), 'running');
    const referenceConsole = await consoleText(reference);
    const referenceFrame = await steadyCanvas(reference);
    await finish(reference);

    const page = await openPage(site, inAddress ? `?image=fixtures/${image}&mask=fixtures/${mask}` : '');
    if (!inAddress) await choose(page, image, mask);
    assert.equal(await settled(page), 'ended');
    const verdict = await consoleText(page);
    assert.doesNotMatch(verdict, /Analyse terminee/);
    await page.waitForSelector('#convert', {visible: true});
    assert.equal(await page.$eval('#save-image', (button) => button.hidden), true);
    await page.click('#convert');
    await page.waitForFunction(() => document.getElementById('status').dataset.state === 'running');
    assert.equal(await consoleText(page), verdict + referenceConsole);
    assert.equal(await page.$eval('#convert', (button) => button.hidden), true);
    return {page, referenceFrame};
  }

  for (const {name, image, mask, converted, needs: facility} of cases) {
    it(`converts ${name} as ImageMagick does and runs the program on them`, facility ? needs(facility) : {}, async () => {
      imageMagick(image, converted[0]);
      imageMagick(mask, converted[1]);
      const {page, referenceFrame} = await convertOnPage(image, mask, converted);
      assert.ok(await canvasComesToShow(page, referenceFrame), 'the frame differs from that of ImageMagick\'s pair');
      await finish(page);
    });

    it(`saves ${name}, converted, as ImageMagick writes them`, needs('downloads', ...(facility ? [facility] : [])),
       async () => {
      const expected = [imageMagick(image, converted[0]), imageMagick(mask, converted[1])];
      const {page} = await convertOnPage(image, mask, converted);
      const folder = mkdtempSync(join(tmpdir(), 'orvane2-saved-'));
      try {
        await allowDownloads(page, folder);
        // One file a click: a browser asks before a second download from one.
        for (const [i, button] of ['#save-image', '#save-mask'].entries()) {
          await page.click(button);
          const saved = await waitForFile(join(folder, converted[i]));
          assert.equal(saved.length, 54 + 256 * 256 * 3);
          assert.equal(largestDifference(bitmapPixels(saved), bitmapPixels(expected[i])), 0,
                       `${converted[i]} differs from ImageMagick's`);
        }
      } finally {
        rmSync(folder, {recursive: true, force: true});
      }
      await finish(page);
    });
  }

  it('converts a refused pair named in the page\'s address', async () => {
    const [image, mask, converted] = ['wide.png', 'narrow.bmp', ['wide-image.bmp', 'narrow-masque.bmp']];
    imageMagick(image, converted[0]);
    imageMagick(mask, converted[1]);
    const {page, referenceFrame} = await convertOnPage(image, mask, converted, {inAddress: true});
    assert.ok(await canvasComesToShow(page, referenceFrame), 'the frame differs from that of ImageMagick\'s pair');
    await finish(page);
  });

  it('offers no conversion when the browser cannot decode a file as a picture', async () => {
    const page = await openPage(site);
    await choose(page, 'notes.txt', 'photo.png');
    assert.equal(await settled(page), 'ended');
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await page.$eval('#conversion', (offer) => offer.hidden), true);
    // A good pair after a refused one takes the offer away.
    await choose(page, 'photo.png', 'narrow.bmp');
    await page.waitForSelector('#convert', {visible: true});
    await (await page.$('#image')).uploadFile(join(site.root, 'fixtures', 'picture.bmp'));
    await (await page.$('#mask')).uploadFile(join(site.root, 'fixtures', 'flat.bmp'));
    await page.waitForFunction(() => document.getElementById('status').dataset.state === 'running');
    assert.equal(await page.$eval('#conversion', (offer) => offer.hidden), true);
    await finish(page);
  });

  it('offers nothing for a refused pair left before its files were decoded', async () => {
    const page = await openPage(site);
    // The page's decoding of pictures held until the test lets it go on.
    await page.evaluate(() => {
      const decode = window.createImageBitmap;
      window.decodingHeld = new Promise((done) => { window.releaseDecoding = done; });
      window.decoding = 0;
      window.decoded = 0;
      window.createImageBitmap = async (...args) => {
        window.decoding++;
        const bitmap = await decode(...args);
        await window.decodingHeld;
        window.decoded++;
        return bitmap;
      };
    });
    await choose(page, 'wide.png', 'tall.png');
    assert.equal(await settled(page), 'ended');
    await choose(page, 'picture.bmp', 'flat.bmp');
    await page.waitForFunction(() => document.getElementById('status').dataset.state === 'running');
    await page.evaluate(() => window.releaseDecoding());
    await page.waitForFunction(() => window.decoded === window.decoding);
    // A frame later, whatever the decoding led to is on screen.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
    assert.equal(await page.$eval('#conversion', (offer) => offer.hidden), true);
    await finish(page);
  });
});
