// The browser engines the page is tested in, each from its Debian package,
// and what each can do. ORVANE2_WEB_ENGINE picks one (chromium when unset):
//   chromium  puppeteer over the DevTools protocol, headless, WebGL on
//             SwiftShader;
//   firefox   firefox-esr through puppeteer over WebDriver BiDi, with a
//             window on the X display in DISPLAY (headless Firefox finds no
//             WebGL without a GPU), WebGL on Mesa's llvmpipe;
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (W3C
//             WebDriver, see webdriver_page.mjs), on DISPLAY as well.
// Pages of all three answer the same puppeteer Page methods; where the
// engines differ (key presses, screenshots) the functions here hide it.
import puppeteer from 'puppeteer-core';

import {launchChromium} from '../tools/chromium.mjs';
import {decodePng} from './png.mjs';
import {launchWebDriverBrowser} from './webdriver_page.mjs';

// What a test may need beyond what every engine does, and why an engine
// that lacks it cannot run such a test.
const LACKS = {
  firefox: {
    cdp: 'a DevTools session is chromium\'s alone',
    touch: 'desktop Firefox has no touch events without a touch screen',
    layouts: 'WebDriver BiDi sends a key by its character, on a US keyboard',
  },
  webkit: {
    cdp: 'a DevTools session is chromium\'s alone',
    touch: 'desktop WebKitGTK has no touch events',
    layouts: 'WebDriver sends a key by its character, on a US keyboard',
    profiles: 'WebKitWebDriver opens every window in the session\'s one profile',
    phone: 'MiniBrowser\'s viewport is never narrower than 447 pixels',
    offline: 'WebKitWebDriver cannot switch the network off',
    downloads: 'WebKitWebDriver cannot say where MiniBrowser saves a download',
    'no-webgl': 'MiniBrowser is started with WebGL as WebKitWebDriver sets it up',
    'stored-pixels': 'WebKitGTK applies a PNG\'s gamma and multiplies colours by their alpha as it decodes, ' +
                     'whatever createImageBitmap is asked',
  },
  chromium: {},
};
export const FACILITIES = ['cdp', 'touch', 'layouts', 'profiles', 'phone', 'offline', 'downloads', 'no-webgl',
                           'stored-pixels'];

export const ENGINE = process.env.ORVANE2_WEB_ENGINE || 'chromium';
if (!LACKS[ENGINE]) throw new Error(`ORVANE2_WEB_ENGINE is ${ENGINE}; it must be one of ${Object.keys(LACKS).join(', ')}`);

// Why this engine cannot give what `facilities` names, or '' when it can.
export function missingFacilities(facilities) {
  const unknown = facilities.filter((facility) => !FACILITIES.includes(facility));
  if (unknown.length) throw new Error(`unknown facility ${unknown.join(', ')}; known: ${FACILITIES.join(', ')}`);
  return facilities.filter((facility) => LACKS[ENGINE][facility])
                   .map((facility) => `needs ${facility}: ${LACKS[ENGINE][facility]}`).join('; ');
}

function needDisplay(engine) {
  if (!process.env.DISPLAY) throw new Error(`${engine} needs an X display: run the tests under tools/with-xvfb.sh`);
}

// A browser with newPage() and close(); the tests' engine unless named.
// `withoutWebGL` takes WebGL away, as a browser without it is.
export async function launchBrowser(engine = ENGINE, {withoutWebGL = false} = {}) {
  if (!LACKS[engine]) throw new Error(`no engine ${engine}; the engines are ${Object.keys(LACKS).join(', ')}`);
  switch (engine) {
  case 'firefox':
    needDisplay(engine);
    return puppeteer.launch({browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false,
                             ...(withoutWebGL ? {extraPrefsFirefox: {'webgl.disabled': true}} : {})});
  case 'webkit':
    needDisplay(engine);
    return launchWebDriverBrowser();
  default:
    return launchChromium({withoutWebGL});
  }
}

// Whether pages report their problems through page.on() (puppeteer), or
// need the probe script put first in the page (WebDriver).
export const NEEDS_PROBE = ENGINE === 'webkit';

// The viewport's pixels inside `clip`, as RGB bytes, top row first.
export async function screenshotRgb(page, clip) {
  if (page.screenshotRgb) return page.screenshotRgb(clip);
  const frame = decodePng(Buffer.from(await page.screenshot({clip, captureBeyondViewport: false, type: 'png'})));
  if (frame.width !== clip.width || frame.height !== clip.height) {
    throw new Error(`screenshot is ${frame.width} x ${frame.height}`);
  }
  return frame.rgb;
}

// A key press. chromium takes the key as a keyboard of any layout sends
// it, character, physical key and old key code apart. WebDriver and its
// BiDi send a character, and the engine makes up the rest as a US keyboard
// would; keys of the keypad have codes of their own there.
// With Ctrl held a key types nothing.
export async function sendKey(page, {key, code, keyCode, shift = false, ctrl = false, layout}) {
  if (ENGINE === 'chromium') {
    const session = await page.createCDPSession();
    const common = {key, code, windowsVirtualKeyCode: keyCode, modifiers: (shift ? 8 : 0) | (ctrl ? 2 : 0)};
    const typed = ctrl ? {} : {text: key, unmodifiedText: key};
    await session.send('Input.dispatchKeyEvent', {type: 'keyDown', ...typed, ...common});
    await session.send('Input.dispatchKeyEvent', {type: 'keyUp', ...common});
    await session.detach();
    return;
  }
  if (layout) throw new Error(`${ENGINE} cannot send '${key}' from the ${code} key of a ${layout} keyboard: ` +
                              'mark the test needs(\'layouts\')');
  const held = [...(ctrl ? ['Control'] : []), ...(shift ? ['Shift'] : [])];
  for (const modifier of held) await page.keyboard.down(modifier);
  await page.keyboard.press(code.startsWith('Numpad') ? code : key);
  for (const modifier of held.reverse()) await page.keyboard.up(modifier);
}

// The network off, or on again, for the page alone: chromium through the
// DevTools protocol, Firefox through WebDriver BiDi's network emulation,
// which puppeteer does not send itself.
export async function setOffline(page, offline) {
  if (ENGINE === 'firefox') {
    await page.browser().connection.send('emulation.setNetworkConditions', {
      networkConditions: offline ? {type: 'offline'} : null,
      contexts: [page.mainFrame()._id],  // the page's BiDi browsing context
    });
    return;
  }
  await page.setOfflineMode(offline);
}

// Downloads saved into `folder` without asking, for the whole browser. In
// chromium the DevTools session stays open: closing it would undo the
// setting.
export async function allowDownloads(page, folder) {
  if (ENGINE === 'firefox') {
    await page.browser().connection.send('browser.setDownloadBehavior', {
      downloadBehavior: {type: 'allowed', destinationFolder: folder},
    });
    return;
  }
  const session = await page.browser().target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
}
