// Debian's chromium, started the one way the page's tests, its benchmark
// and its Lighthouse score start it: headless, on the renderer named, and
// without the sandbox when run as root, where chromium refuses to start
// with it. As anyone else it keeps both its sandboxes: where user
// namespaces are off (containers, chroots) the setuid one, from
// chromium-sandbox, is the one that works.
//
//   SwiftShader  the renderer of a browser without a GPU, and of the tests
//   llvmpipe     Mesa's, the renderer the native frame uses
import {Launcher} from 'chrome-launcher';
import puppeteer from 'puppeteer-core';

export const CHROMIUM_PATH = '/usr/bin/chromium';

export const RENDERERS = {
  SwiftShader: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
};

const RUN_AS_ROOT = Boolean(process.getuid && process.getuid() === 0);

// The command-line flags; `withoutWebGL` takes WebGL away, as a browser
// without it is; `asRoot` says whether chromium runs as root.
export function chromiumFlags({renderer = 'SwiftShader', withoutWebGL = false, asRoot = RUN_AS_ROOT} = {}) {
  if (!RENDERERS[renderer]) {
    throw new Error(`no renderer ${renderer}; the renderers are ${Object.keys(RENDERERS).join(', ')}`);
  }
  return [...RENDERERS[renderer],
          ...(asRoot ? ['--no-sandbox'] : []),
          ...(withoutWebGL ? ['--disable-3d-apis'] : [])];
}

// A puppeteer browser.
export function launchChromium(options = {}) {
  return puppeteer.launch({executablePath: CHROMIUM_PATH, headless: true, args: chromiumFlags(options)});
}

// chrome-launcher's options for Lighthouse's chromium, headless, its profile
// in `userDataDir`: chrome-launcher's own flags but --disable-setuid-sandbox,
// which it adds on Linux and which leaves a person's chromium no sandbox
// where user namespaces are off.
export function launcherOptions({userDataDir, asRoot = RUN_AS_ROOT, chromePath = CHROMIUM_PATH, extraFlags = []} = {}) {
  return {
    chromePath,
    userDataDir,
    ignoreDefaultFlags: true,
    chromeFlags: [...Launcher.defaultFlags(), '--headless=new', ...chromiumFlags({asRoot}), ...extraFlags],
  };
}
