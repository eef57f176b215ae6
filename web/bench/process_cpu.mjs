// The CPU time of a browser, every process of it, read from /proc: the
// processes the bench started to launch it (chromium or Firefox itself, or
// WebKitWebDriver, which starts MiniBrowser and its web and network
// processes) and all their descendants, and the X server beside the bench.
//
// A process's utime and stime (fields 14 and 15 of /proc/PID/stat) count
// all its threads, ended ones too; cutime and cstime (16 and 17) count the
// children it has reaped, with theirs. So a tree's time is the four fields
// of each of its processes: a process that ends while it is measured stays
// counted, first in its own line, then in its parent's once the parent
// reaps it. Lost are only processes that leave the tree while alive (whose
// parent ends first, and that init adopts), as the crash reporters
// chromium and Firefox start detached, idle while nothing crashes.
import {execFileSync} from 'node:child_process';
import {readFileSync, readdirSync} from 'node:fs';

// The kernel's clock ticks per second, in which /proc gives times.
let ticksPerSecond = 0;
function clockTicks() {
  ticksPerSecond ||= Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));
  return ticksPerSecond;
}

// Every process in `proc`: pid to {ppid, name, own, reaped} (ticks). The
// name is in parentheses and may hold spaces and parentheses itself
// (Firefox's "Web Content"), so the fields are counted from its last ')'.
// A process that ends between the listing and the reading is left out.
export function readProcesses(proc = '/proc') {
  const processes = new Map();
  for (const entry of readdirSync(proc)) {
    if (!/^[0-9]+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`${proc}/${entry}/stat`, 'utf8');
    } catch {
      continue;  // ended since the listing
    }
    const nameEnd = stat.lastIndexOf(')');
    // From the state (field 3) on: ppid is field 4, utime 14 ... cstime 17.
    const fields = stat.slice(nameEnd + 2).split(' ');
    const field = (number) => Number(fields[number - 3]);
    processes.set(Number(entry), {
      ppid: field(4),
      name: stat.slice(stat.indexOf('(') + 1, nameEnd),
      own: field(14) + field(15),
      reaped: field(16) + field(17),
    });
  }
  return processes;
}

// The processes whose parent is `parent`.
export function childrenOf(parent, processes = readProcesses()) {
  return [...processes].filter(([, {ppid}]) => ppid === parent).map(([pid]) => pid);
}

// The CPU time in ms of the processes `roots` and all below them.
export function treeCpuMs(roots, processes = readProcesses()) {
  const children = new Map();
  for (const [pid, {ppid}] of processes) {
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  let ticks = 0;
  const left = roots.filter((pid) => processes.has(pid));
  while (left.length) {
    const pid = left.pop();
    const {own, reaped} = processes.get(pid);
    ticks += own + reaped;
    left.push(...(children.get(pid) ?? []));
  }
  return ticks * 1000 / clockTicks();
}

// The CPU time in ms of the X servers (Xvfb) that `parent` started, or
// null where it started none: tools/with-xvfb.sh starts the bench's
// beside it.
export function xServerCpuMs(parent, processes = readProcesses()) {
  const servers = [...processes.values()].filter(({ppid, name}) => ppid === parent && name === 'Xvfb');
  if (!servers.length) return null;
  return servers.reduce((sum, {own}) => sum + own, 0) * 1000 / clockTicks();
}
