// Debian's chromium, started the one way the page's tests, its benchmark
// and its Lighthouse score start it: headless, on the renderer named, and
// without the sandbox when run as root, where chromium refuses to start
// with it.
//
//   SwiftShader  the renderer of a browser without a GPU, and of the tests
//   llvmpipe     Mesa's, the renderer the native frame uses
import puppeteer from 'puppeteer-core';

export const CHROMIUM_PATH = '/usr/bin/chromium';

export const RENDERERS = {
  SwiftShader: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
};

// The command-line flags; `withoutWebGL` takes WebGL away, as a browser
// without it is.
export function chromiumFlags({renderer = 'SwiftShader', withoutWebGL = false} = {}) {
  if (!RENDERERS[renderer]) {
    throw new Error(`no renderer ${renderer}; the renderers are ${Object.keys(RENDERERS).join(', ')}`);
  }
  return [...RENDERERS[renderer],
          ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
          ...(withoutWebGL ? ['--disable-3d-apis'] : [])];
}

// A puppeteer browser.
export function launchChromium(options = {}) {
  return puppeteer.launch({executablePath: CHROMIUM_PATH, headless: true, args: chromiumFlags(options)});
}
