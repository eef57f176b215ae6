// The viewer under fingers, on a touch screen and on a phone: one finger is
// the left button, two fingers the right button's zoom, frame for frame
// against the mouse, and the page around the canvas neither scrolls nor
// zooms under them. On a 360-pixel phone the page fits across and the
// canvas, drawn smaller, still turns 1.8 degrees a canvas pixel.
import assert from 'node:assert/strict';
import {after, before, describe, it} from 'node:test';

import {CANVAS_SIZE, PHONE, drag, emulatePhone, enableTouch, grabCanvas, needs, openPage, settled, startSite,
        touchStrokes, viewDisagreements} from './page_harness.mjs';

const PAIR = '?image=fixtures/picture.bmp&mask=fixtures/flat.bmp';

let site;
before(async () => {
  site = await startSite();
});
after(async () => {
  if (site) await site.stop();
});

async function openViewer(prepare) {
  const page = await openPage(site, PAIR, {prepare});
  assert.equal(await settled(page), 'running');
  assert.equal(await viewDisagreements(page), '');
  return page;
}

async function finish(page) {
  const problems = page.problems;
  await page.close();
  assert.deepEqual(problems, []);
}

// A straight line of `steps` moves from `from` by `by`, start included.
function line(from, by, steps) {
  return Array.from({length: steps + 1}, (_, i) => [from[0] + by[0] * i / steps, from[1] + by[1] * i / steps]);
}

// The frame the mouse gives for `moves`, on a page of its own.
async function mouseFrame(moves) {
  const page = await openViewer();
  for (const move of moves) await drag(page, ...move);
  await new Promise((done) => setTimeout(done, 300));
  const frame = await grabCanvas(page);
  await finish(page);
  return frame;
}

describe('touch on the canvas', () => {
  const cases = [
    {name: 'one finger turns as a left drag does', strokes: [line([250, 250], [-15, -10], 5)],
     mouse: [['left', 250, 250, -15, -10, 5]], view: {rotX: -18, rotY: -27}},
    {name: 'two fingers spreading 20 pixels bring it nearer as a right drag 20 pixels up does',
     strokes: [line([200, 250], [-10, 0], 5), line([300, 250], [10, 0], 5)],
     mouse: [['right', 250, 250, 0, -20, 5]], view: {transZ: -41}},
    {name: 'two fingers pinching 10 pixels move it farther as a right drag 10 pixels down does',
     strokes: [line([250, 150], [0, 6], 4), line([250, 350], [0, -4], 4)],
     mouse: [['right', 250, 250, 0, 10, 4]], view: {transZ: 13}},
    {name: 'two fingers moving together never turn it',
     strokes: [line([200, 200], [40, 30], 6), line([300, 200], [40, 30], 6)], mouse: [], view: {}},
  ];
  for (const {name, strokes, mouse, view} of cases) {
    it(name, needs('cdp', 'touch'), async () => {
      const page = await openViewer(enableTouch);
      await page.evaluate(() => { document.body.style.minHeight = '5000px'; });
      await touchStrokes(page, strokes);
      assert.equal(await viewDisagreements(page, view), '');
      const touched = await grabCanvas(page);
      assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]),
                       [0, 0, 1]);
      await finish(page);
      assert.ok(touched.equals(await mouseFrame(mouse)), 'the fingers and the mouse gave different frames');
    });
  }
});

describe('touch, then the mouse', () => {
  // Lifted, fingers end one event each; cancelled (the browser or the
  // system taking the touch over), both end in one.
  it('lets go of the right button when both fingers of a pinch end in one event', needs('cdp', 'touch'), async () => {
    const page = await openViewer(enableTouch);
    await touchStrokes(page, [line([250, 150], [0, 6], 4), line([250, 350], [0, -4], 4)], {end: 'touchCancel'});
    assert.equal(await viewDisagreements(page, {transZ: 13}), '');
    // A button held down since would let the middle one move the relief.
    await drag(page, 'middle', 250, 250, 0, 20, 4);
    await drag(page, 'left', 250, 250, 10, 0, 5);
    assert.equal(await viewDisagreements(page, {transZ: 13, rotY: 18}), '');
    await finish(page);
  });
});

describe('a 360-pixel phone', () => {
  it('fits the page across, with a square canvas of 500 x 500 drawing pixels', needs('phone'), async () => {
    const page = await openPage(site, PAIR, {prepare: emulatePhone});
    assert.equal(await settled(page), 'running');
    const layout = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return {scrollWidth: document.documentElement.scrollWidth, left: box.left, right: box.right,
              width: box.width, height: box.height, buffer: [canvas.width, canvas.height]};
    });
    assert.ok(layout.scrollWidth <= PHONE.width, `the page is ${layout.scrollWidth} px wide`);
    assert.ok(layout.left >= 0 && layout.right <= PHONE.width, `the canvas spans ${layout.left} to ${layout.right}`);
    assert.equal(layout.width, layout.height);
    assert.deepEqual(layout.buffer, [CANVAS_SIZE, CANVAS_SIZE]);
    await finish(page);
  });

  // The canvas is drawn smaller than its 500 pixels; a drag reaches the
  // program in the canvas's own pixels, as the program scales them.
  for (const input of ['mouse', 'finger']) {
    const touch = input === 'finger' ? needs('cdp', 'touch') : {};
    it(`turns 1.8 degrees a canvas pixel under the ${input}, whatever the canvas's size on screen`, touch, async () => {
      const page = await openPage(site, PAIR, {prepare: emulatePhone});
      assert.equal(await settled(page), 'running');
      await page.$eval('#canvas', (canvas) => canvas.scrollIntoView());
      const box = await (await page.$('#canvas')).boundingBox();
      assert.ok(box.width < CANVAS_SIZE);
      // The drags start from the box's rounded corner; the canvas may lie
      // a fraction of a pixel off it.
      const shift = [Math.round(box.x) - box.x, Math.round(box.y) - box.y];
      const toCanvas = (cssPixels, axis) => Math.trunc((cssPixels + shift[axis]) * (CANVAS_SIZE / box.width));
      const from = [Math.round(box.width / 4), Math.round(box.height / 2)];
      const by = [29, -11];
      if (input === 'mouse') {
        await drag(page, 'left', from[0], from[1], by[0], by[1], 4);
      } else {
        await touchStrokes(page, [line(from, by, 1)]);
      }
      const view = {rotY: 1.8 * (toCanvas(from[0] + by[0], 0) - toCanvas(from[0], 0)),
                    rotX: 1.8 * (toCanvas(from[1] + by[1], 1) - toCanvas(from[1], 1))};
      // Judged at the canvas's full size: the drawing buffer stays as drawn
      // (a phone still, or the page would load again).
      await page.setViewport({...PHONE, width: 1000, height: 1400});
      assert.equal(await viewDisagreements(page, view), '');
      await finish(page);
    });
  }

  // Anywhere else on a phone, the first drag scrolls the page and the
  // second zooms it.
  it('neither scrolls nor zooms the page under one or two fingers on the canvas', needs('cdp', 'touch'), async () => {
    const page = await openPage(site, PAIR, {prepare: emulatePhone});
    assert.equal(await settled(page), 'running');
    await page.$eval('#canvas', (canvas) => canvas.scrollIntoView());
    const scrolled = await page.evaluate(() => window.scrollY);
    await touchStrokes(page, [line([150, 250], [0, -120], 8)]);
    assert.deepEqual(await page.evaluate(() => [window.scrollY, window.visualViewport.scale]), [scrolled, 1]);
    await touchStrokes(page, [line([100, 100], [-60, -60], 6), line([200, 200], [60, 60], 6)]);
    assert.deepEqual(await page.evaluate(() => [window.scrollY, window.visualViewport.scale]), [scrolled, 1]);
    await finish(page);
  });
});

// Fingers and a mouse on the canvas, step by step: each step is
// ['touch', type, [[x, y], ...]] in pixels of the canvas's box as it is
// then, ['mouse', 'down' | 'up' | 'move', x, y], or ['page', change] for a
// change made to the page between two. The touch events go through one
// DevTools session: a new one would lose the fingers down.
async function mixedInput(page, steps) {
  const session = await page.createCDPSession();
  for (const [device, type, ...rest] of steps) {
    const box = await (await page.$('#canvas')).boundingBox();
    const [x, y] = [Math.round(box.x), Math.round(box.y)];
    if (device === 'page') {
      await type();
    } else if (device === 'touch') {
      const touchPoints = rest[0].map(([px, py], id) => ({x: x + px, y: y + py, id}));
      await session.send('Input.dispatchTouchEvent', {type, touchPoints});
    } else if (type === 'move') {
      await page.mouse.move(x + rest[0], y + rest[1]);
    } else {
      await page.mouse[type]();
    }
  }
  await session.detach();
}

describe('one drag at a time', () => {
  it('ignores a finger while a mouse button is down, and a mouse button while a finger is down', needs('cdp', 'touch'),
     async () => {
    const page = await openViewer(enableTouch);
    // The mouse pressed, a finger dragging 10 pixels, the mouse released.
    await mixedInput(page, [
      ['mouse', 'move', 250, 250], ['mouse', 'down'],
      ['touch', 'touchStart', [[200, 200]]], ['touch', 'touchMove', [[205, 200]]], ['touch', 'touchMove', [[210, 200]]],
      ['mouse', 'up'], ['touch', 'touchMove', [[215, 200]]], ['touch', 'touchEnd', []],
    ]);
    assert.equal(await viewDisagreements(page), '');
    // A finger dragging 10 pixels, the mouse pressed and released between.
    await mixedInput(page, [
      ['touch', 'touchStart', [[200, 200]]], ['touch', 'touchMove', [[205, 200]]],
      ['mouse', 'move', 100, 100], ['mouse', 'down'], ['mouse', 'move', 120, 90], ['mouse', 'up'],
      ['touch', 'touchMove', [[210, 200]]], ['touch', 'touchEnd', []],
    ]);
    assert.equal(await viewDisagreements(page, {rotY: 18}), '');
    await finish(page);
  });

  it('takes a canvas resized mid-drag from where the finger then is, without turning', needs('cdp', 'touch'),
     async () => {
    const page = await openViewer(enableTouch);
    const resize = (width) => page.$eval('#canvas', (canvas, to) => { canvas.style.maxWidth = to; }, width);
    // Made half its size on screen mid-drag, as a phone turned: a pixel
    // there is two of the canvas's.
    await mixedInput(page, [['touch', 'touchStart', [[100, 250]]], ['touch', 'touchMove', [[120, 250]]],
                            ['page', () => resize('250px')],
                            ['touch', 'touchMove', [[121, 125]]], ['touch', 'touchMove', [[122, 125]]],
                            ['touch', 'touchEnd', []]]);
    await resize('');
    assert.equal(await viewDisagreements(page, {rotY: 1.8 * (20 + 2)}), '');
    await finish(page);
  });
});
