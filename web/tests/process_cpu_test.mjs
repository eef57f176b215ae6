// The benchmark's CPU time of a browser, summed over its processes from
// /proc: here from a /proc made up in a folder, one stat line a process.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, describe, it} from 'node:test';

import {childrenOf, readProcesses, treeCpuMs, xServerCpuMs} from '../bench/process_cpu.mjs';

const MS_PER_TICK = 1000 / Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));
const NODE = 100;
const BROWSER = 101;

const scratch = mkdtempSync(join(tmpdir(), 'orvane2-proc-'));
after(() => rmSync(scratch, {recursive: true, force: true}));

// A /proc of `processes`: [pid, name, ppid, utime, stime, cutime, cstime],
// the stat line as the kernel writes it; a process with no ppid has its
// folder but no stat any more, as one that ended after the listing.
let made = 0;
function procOf(processes) {
  const proc = join(scratch, `proc${made++}`);
  for (const [pid, name, ppid, ...times] of processes) {
    mkdirSync(join(proc, String(pid)), {recursive: true});
    if (ppid === undefined) continue;
    writeFileSync(join(proc, String(pid), 'stat'),
                  `${pid} (${name}) S ${ppid} ${pid} ${pid} 0 -1 4194560 100 0 0 0 ${times.join(' ')} 20 0 8 0 5\n`);
  }
  mkdirSync(join(proc, 'self'), {recursive: true});  // not a process's folder
  return proc;
}

const browserCpu = (processes) => treeCpuMs([BROWSER], readProcesses(procOf(processes)));

describe('a browser\'s CPU time from /proc', () => {
  // The bench's node, the browser it launched, and one it launched before,
  // still ending.
  const processes = [
    [1, 'init', 0, 9000, 9000, 9000, 9000],
    [NODE, 'node', 1, 5000, 600, 7, 0],
    [BROWSER, 'chromium', NODE, 3, 4, 0, 0],
    [102, 'Web Content', BROWSER, 5, 6, 1, 2],
    [103, 'odd) (name', BROWSER, 10, 0, 0, 0],
    [104, 'Xvfb', 1, 800, 200, 0, 0],
    [110, 'chromium', NODE, 70, 70, 0, 0],
    [111, 'chromium', 110, 70, 70, 0, 0],
  ];
  it('counts every process of the browser\'s tree and what each reaped, and none other', () => {
    assert.equal(browserCpu(processes), (3 + 4 + 5 + 6 + 1 + 2 + 10) * MS_PER_TICK);
  });

  it('keeps the time of a process that ends and is reaped between two readings', () => {
    // 102 runs one tick more (utime 6) and ends; the browser runs one tick
    // more and reaps it: 102's utime and cutime join its cutime, 102's
    // stime and cstime its cstime.
    const ended = processes.filter(([pid]) => pid !== 102)
                           .map((row) => (row[0] === BROWSER ? [BROWSER, 'chromium', NODE, 4, 4, 6 + 1, 6 + 2] : row));
    assert.equal(browserCpu(ended) - browserCpu(processes), 2 * MS_PER_TICK);
  });

  it('leaves out a process that ended after the listing', () => {
    assert.equal(browserCpu([...processes, [105]]), browserCpu(processes));
  });

  it('finds the processes a parent started', () => {
    assert.deepEqual(childrenOf(NODE, readProcesses(procOf(processes))).sort(), [BROWSER, 110]);
  });

  it('counts the X server that the bench\'s parent started, none other', () => {
    const listed = readProcesses(procOf([...processes, [105, 'Xvfb', 1, 50, 50, 0, 0], [106, 'bash', 1, 1, 1, 0, 0]]));
    assert.equal(xServerCpuMs(1, listed), (800 + 200 + 50 + 50) * MS_PER_TICK);
    assert.equal(xServerCpuMs(NODE, listed), null);
  });
});
