// Runs the page's tests (every *_test.mjs here that opens the page through
// page_harness.mjs) once in each engine named, all engines at once, each in
// a process of its own and, where the engine needs a display, under a
// private X server of its own. Prints each engine's lines as the engine
// finishes, then one count per engine, in the order given; fails when any
// engine had a failure or ran no test. Tests that open no page (the
// server's) run once, with chromium's.
//
//   node run_engines.mjs [chromium] [firefox] [webkit]
//
// ORVANE2_WEB_DIST and ORVANE2_WEB_HELPER are handed on (see page_harness.mjs).
import {spawn} from 'node:child_process';
import {readFileSync, readdirSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const withXvfb = join(here, '..', '..', 'tools', 'with-xvfb.sh');
const ENGINES = {chromium: {display: false}, firefox: {display: true}, webkit: {display: true}};
// Far above a run's minute, for a browser that hangs; the engine's process
// group goes with it.
const ENGINE_TIMEOUT_MS = 20 * 60 * 1000;

const engines = process.argv.length > 2 ? process.argv.slice(2) : Object.keys(ENGINES);
const unknown = engines.filter((engine) => !ENGINES[engine]);
if (unknown.length) {
  console.log(`unknown engine ${unknown.join(', ')}; the engines are ${Object.keys(ENGINES).join(', ')}`);
  process.exit(2);
}
const files = readdirSync(here).filter((name) => name.endsWith('_test.mjs')).sort();
const pageFiles = files.filter((name) => /from '\.\/page_harness\.mjs'/.test(readFileSync(join(here, name), 'utf8')));

// Each engine runs in a process group of its own, so that its browser and
// X server can be ended with it; an interrupted run ends them all. The
// group is asked first: puppeteer ends a browser it started (in a group of
// its own) when its process is asked to end, never when it is killed.
const STOP_GRACE_MS = 3000;
const groups = new Set();
let interrupted = '';
function stopGroup(group) {
  try {
    process.kill(-group, 'SIGTERM');
  } catch {
    return;  // already gone
  }
  setTimeout(() => {
    try {
      process.kill(-group, 'SIGKILL');
    } catch {
      // ended when asked
    }
  }, STOP_GRACE_MS).unref();
}
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(signal, () => {
    interrupted = signal;
    for (const group of groups) stopGroup(group);
    setTimeout(() => process.exit(1), STOP_GRACE_MS + 500);
  });
}

function run(engine) {
  const test = [process.execPath, '--test', '--test-concurrency=1', '--test-reporter=./engine_reporter.mjs',
                ...(engine === 'chromium' ? files : pageFiles)];
  const [command, ...args] = ENGINES[engine].display ? [withXvfb, ...test] : test;
  const child = spawn(command, args, {
    cwd: here,
    env: {...process.env, ORVANE2_WEB_ENGINE: engine},
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  groups.add(child.pid);
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  child.stderr.on('data', (chunk) => { output += chunk; });
  const timer = setTimeout(() => {
    output += `${engine}: stopped after ${ENGINE_TIMEOUT_MS / 60000} minutes\n`;
    stopGroup(child.pid);
  }, ENGINE_TIMEOUT_MS);
  return new Promise((done) => {
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      groups.delete(child.pid);
      process.stdout.write(output);
      done({engine, output, status: signal ? 1 : status});
    });
  });
}

const results = await Promise.all(engines.map(run));
let ok = true;
for (const {engine, output, status} of results) {
  const count = output.match(new RegExp(`^${engine}: (\\d+) passed, (\\d+) failed.*$`, 'm'));
  if (count && status === 0 && Number(count[1]) > 0 && count[2] === '0') {
    console.log(count[0]);
    continue;
  }
  ok = false;
  if (count && count[2] !== '0') {
    console.log(count[0]);
    continue;
  }
  // No failed test, and yet no good run: the run itself is the failure.
  const why = interrupted ? `the run was stopped by ${interrupted}`
            : status ? `the run ended with exit status ${status}` : 'the run found no test';
  console.log(`${engine}: ${why}`);
  console.log(`${engine}: ${count ? count[1] : 0} passed, 1 failed`);
}
process.exit(ok ? 0 : 1);
