// Scores the built page with Lighthouse in Debian's chromium, headless, as
// a phone on a slow network sees it, five times, and prints the four
// scores (the median of the five, then each run's):
//
//   node web/tools/lighthouse.mjs DIST
//
// Fails when accessibility, best practices or SEO score below 100, or
// performance (the one figure that varies from run to run) below 95; with
// V=1 it also lists what cost points where a score is below 100.
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';

import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {launcherOptions} from './chromium.mjs';
import {serveFolder} from './serve.mjs';

const FLOORS = {performance: 95, accessibility: 100, 'best-practices': 100, seo: 100};
const RUNS = 5;

const [folder] = process.argv.slice(2);
if (!folder) {
  console.log('usage: node web/tools/lighthouse.mjs DIST');
  process.exit(2);
}

// The server answers in this process while Lighthouse waits on chromium.
const {server, url} = await serveFolder(folder);
// chromium's profile, removed after whatever happens.
const profile = mkdtempSync(join(tmpdir(), 'orvane2-lighthouse-'));
let chrome;
let failed = false;
try {
  chrome = await chromeLauncher.launch(launcherOptions({userDataDir: profile}));
  // Five runs, each score their median: performance moves from run to
  // run with the machine's load.
  const runs = [];
  for (let run = 0; run < RUNS; run++) {
    const result = await lighthouse(url, {port: chrome.port, output: 'json', logLevel: 'error',
                                          onlyCategories: Object.keys(FLOORS)});
    runs.push(result.lhr);
  }
  for (const [id, floor] of Object.entries(FLOORS)) {
    const ranked = runs.slice().sort((a, b) => a.categories[id].score - b.categories[id].score);
    const {categories, audits} = ranked[Math.floor(ranked.length / 2)];
    const score = Math.round(categories[id].score * 100);
    const below = score < floor;
    failed ||= below;
    const all = runs.map((lhr) => Math.round(lhr.categories[id].score * 100)).join(', ');
    console.log(`${categories[id].title.padEnd(16)} ${String(score).padStart(3)}  (${all})${below ? `  below ${floor}` : ''}`);
    if (below || process.env.V === '1') {
      // What cost the points, so that a failure says what to mend.
      for (const ref of categories[id].auditRefs) {
        const audit = audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
          console.log(`  ${audit.id}: ${audit.title}${audit.displayValue ? ' (' + audit.displayValue + ')' : ''}`);
        }
      }
    }
  }
} finally {
  if (chrome) await chrome.kill();
  server.close();
  rmSync(profile, {recursive: true, force: true});
}
process.exit(failed ? 1 : 0);
