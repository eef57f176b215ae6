// Lighthouse's chromium (make lighthouse) as a person starts it where user
// namespaces are off, as in many containers and chroots: chromium's
// namespace sandbox cannot work there, and its setuid sandbox (from
// chromium-sandbox) must stay usable. --disable-namespace-sandbox stands in
// for such a machine; run as root, the test starts chromium as the user
// nobody, through setpriv, with a home of its own.
import assert from 'node:assert/strict';
import {chmodSync, chownSync, mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {describe, it} from 'node:test';

import * as chromeLauncher from 'chrome-launcher';

import {CHROMIUM_PATH, launcherOptions} from '../tools/chromium.mjs';

const NOBODY = 65534;

describe('Lighthouse\'s chromium', () => {
  it('starts as a person where user namespaces are off', async () => {
    const scratch = mkdtempSync(join(tmpdir(), 'orvane2-launcher-'));
    try {
      const profile = join(scratch, 'profile');
      mkdirSync(profile);
      let chromePath = CHROMIUM_PATH;
      if (process.getuid() === 0) {
        chmodSync(scratch, 0o711);
        chownSync(profile, NOBODY, NOBODY);
        chromePath = join(scratch, 'as-a-person');
        writeFileSync(chromePath, `#!/bin/sh\nexec setpriv --reuid=${NOBODY} --regid=${NOBODY} --clear-groups ` +
                                  `env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME -u XDG_CACHE_HOME ` +
                                  `HOME='${profile}' TMPDIR='${profile}' ${CHROMIUM_PATH} "$@"\n`, {mode: 0o755});
      }
      const chrome = await chromeLauncher.launch(launcherOptions({
        userDataDir: profile, asRoot: false, chromePath, extraFlags: ['--disable-namespace-sandbox'],
      }));
      try {
        const version = await (await fetch(`http://127.0.0.1:${chrome.port}/json/version`)).json();
        assert.match(version.Browser, /^(Headless)?Chrome\//);
      } finally {
        await chrome.kill();
      }
    } finally {
      rmSync(scratch, {recursive: true, force: true});
    }
  });
});
