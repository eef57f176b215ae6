// The page's server as `make run-web` starts it: what it answers to each
// request, what it refuses, and how it ends when it cannot serve.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {request} from 'node:http';
import {connect} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, it} from 'node:test';
import {fileURLToPath} from 'node:url';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {PIPELINED_LIMIT, serveFolder} from '../tools/serve.mjs';

const SERVE = fileURLToPath(new URL('../tools/serve.mjs', import.meta.url));
const REQUEST_TIMEOUT_MS = 3000;

const PAGE = '<!DOCTYPE html>\n<title>page</title>\n' + '<p>relief</p>\n'.repeat(200);
const SCRIPT = 'var relief = 1;\n'.repeat(300);

let scratch;
let site;
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'orvane2-serve-'));
  site = join(scratch, 'site');
  mkdirSync(join(site, 'sub'), {recursive: true});
  mkdirSync(join(scratch, 'outside'));
  writeFileSync(join(scratch, 'outside', 'secret.txt'), 'not for the page\n');
  // A folder beside the served one whose name begins with its name.
  mkdirSync(join(scratch, 'site2'));
  writeFileSync(join(scratch, 'site2', 'secret.txt'), 'not for the page either\n');
  writeFileSync(join(site, 'index.html'), PAGE);
  writeFileSync(join(site, 'page.js'), SCRIPT);
  writeFileSync(join(site, 'sub', 'tiny.bmp'), 'BM');
  symlinkSync(join(scratch, 'outside'), join(site, 'outlink'));
  symlinkSync(join(scratch, 'outside', 'secret.txt'), join(site, 'secret.txt'));
  symlinkSync(join(scratch, 'site2'), join(site, 'twinlink'));
  symlinkSync(join('..', 'site2', 'secret.txt'), join(site, 'twin.txt'));
  symlinkSync('page.js', join(site, 'same.js'));
  spawnSync('mkfifo', [join(site, 'pipe.js')]);
});
after(() => rmSync(scratch, {recursive: true, force: true}));

// The server as a process of its own, so that a request that ended it
// would show as a refused connection; resolves with its address.
function startServer(folder, port = '0') {
  const child = spawn(process.execPath, [SERVE, folder, port], {stdio: ['ignore', 'pipe', 'pipe']});
  let stdout = '';
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  return new Promise((done, fail) => {
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const address = /^ORVANE2 in the browser: (http:\S+) \(Ctrl\+C to stop\)\n$/.exec(stdout);
      if (address) done({child, url: new URL(address[1])});
    });
    child.on('exit', (status) => fail(new Error(`server ended with ${status}: ${stdout}${stderr}`)));
  });
}

// One request as a client sends it, the target untouched; resolves with the
// status, the headers and the bytes received.
function get(url, target, {method = 'GET', headers = {}} = {}) {
  return new Promise((done, fail) => {
    const sent = request({host: url.hostname, port: url.port, path: target, method, headers,
                          timeout: REQUEST_TIMEOUT_MS}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({status: response.statusCode, headers: response.headers,
                                     body: Buffer.concat(chunks)}));
    });
    sent.on('timeout', () => sent.destroy(new Error(`no answer to ${method} ${target}`)));
    sent.on('error', fail);
    sent.end();
  });
}

// A request line exactly as written, which no client library would send.
function rawStatus(url, line) {
  return new Promise((done, fail) => {
    const socket = connect(Number(url.port), url.hostname, () => {
      socket.write(`${line}\r\nHost: ${url.host}\r\nConnection: close\r\n\r\n`);
    });
    let text = '';
    socket.setTimeout(REQUEST_TIMEOUT_MS, () => socket.destroy(new Error(`no answer to ${line}`)));
    socket.on('data', (chunk) => { text += chunk; });
    socket.on('end', () => done(Number(/^HTTP\/1\.1 (\d+)/.exec(text)?.[1])));
    socket.on('error', fail);
  });
}

describe('the page\'s server', () => {
  let server;
  before(async () => {
    server = await startServer(site);
  });
  after(() => server?.child.kill());

  it('answers every request, refusing what it cannot serve, and keeps serving', async () => {
    const cases = [
      ['/', 200], ['/page.js?v=2#top', 200], ['/same.js', 200],
      // undecodable, or a path with a NUL byte
      ['/%ff', 400], ['/%', 400], ['/%C0%AF', 400], ['/page.js%00.html', 400], ['*', 400],
      // outside the folder, by a link or by climbing
      ['/outlink/secret.txt', 404], ['/secret.txt', 404], ['/../outside/secret.txt', 404],
      ['/%2e%2e/outside/secret.txt', 404],
      // in the folder beside it whose name begins with the served one's
      ['/twinlink/secret.txt', 404], ['/twin.txt', 404], ['/../site2/secret.txt', 404],
      // not a regular file, or none at all
      ['/pipe.js', 404], ['/sub', 404], ['/sub/', 404], ['/nothere.bmp', 404],
    ];
    for (const [target, status] of cases) {
      assert.equal((await get(server.url, target)).status, status, target);
    }
    assert.equal(await rawStatus(server.url, 'GET // HTTP/1.1'), 200);
    const posted = await get(server.url, '/page.js', {method: 'POST'});
    assert.equal(posted.status, 405);
    assert.equal(posted.headers.allow, 'GET, HEAD');
    const page = await get(server.url, '/');
    assert.equal(page.body.toString(), PAGE);
    assert.equal(page.headers['content-type'], 'text/html; charset=utf-8');
  });

  it('compresses as the request allows, and says the answer varies with it', async () => {
    const decoders = {br: brotliDecompressSync, gzip: gunzipSync, identity: (bytes) => bytes};
    const cases = [
      [undefined, 'identity'], ['identity', 'identity'], ['gzip', 'gzip'], ['GZIP;q=0.5', 'gzip'],
      ['gzip, deflate, br', 'br'], ['br;q=0, gzip', 'gzip'], ['gzip;q=0', 'identity'], ['*', 'br'],
      ['*, br;q=0', 'gzip'], ['deflate', 'identity'],
    ];
    for (const [accepted, expected] of cases) {
      const answer = await get(server.url, '/page.js', {headers: accepted ? {'Accept-Encoding': accepted} : {}});
      assert.equal(answer.headers['content-encoding'] ?? 'identity', expected, String(accepted));
      assert.equal(answer.headers.vary, 'Accept-Encoding');
      assert.equal(Number(answer.headers['content-length']), answer.body.length);
      assert.equal(decoders[expected](answer.body).toString(), SCRIPT, String(accepted));
    }
    // Two bytes do not get smaller.
    const tiny = await get(server.url, '/sub/tiny.bmp', {headers: {'Accept-Encoding': 'gzip'}});
    assert.equal(tiny.headers['content-encoding'], undefined);
    assert.equal(tiny.body.toString(), 'BM');
  });

  it('answers HEAD as GET, with the length and without a body', async () => {
    for (const [target, headers] of [['/page.js', {}], ['/page.js', {'Accept-Encoding': 'gzip'}],
                                     ['/nothere.bmp', {}]]) {
      const full = await get(server.url, target, {headers});
      const head = await get(server.url, target, {method: 'HEAD', headers});
      assert.equal(head.status, full.status, target);
      const {date: headDate, ...headHeaders} = head.headers;
      const {date: fullDate, ...fullHeaders} = full.headers;
      assert.deepEqual(headHeaders, fullHeaders, target);
      assert.equal(head.body.length, 0);
    }
  });
});

describe('the page\'s server when a person stops it', () => {
  it('ends on Ctrl+C with status 0 and one line', async () => {
    const {child} = await startServer(site);
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => { stdout += chunk; });
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    const ended = new Promise((done) => child.on('exit', (status, signal) => done({status, signal})));
    child.kill('SIGINT');
    assert.deepEqual(await ended, {status: 0, signal: null});
    assert.deepEqual({stdout, stderr}, {stdout: 'stopped\n', stderr: ''});
  });
});

describe('the page\'s server and the browser\'s cache', () => {
  let server;
  before(async () => {
    server = await startServer(site);
  });
  after(() => server?.child.kill());

  it('says a file has not changed to a request that names it as it is, in each of its forms', async () => {
    for (const headers of [{}, {'Accept-Encoding': 'gzip'}, {'Accept-Encoding': 'br'}]) {
      const full = await get(server.url, '/page.js', {headers});
      assert.equal(full.headers['cache-control'], 'no-cache');
      const tag = full.headers.etag;
      for (const sent of [tag, `W/${tag}`, `"other", ${tag}`]) {
        const again = await get(server.url, '/page.js', {headers: {...headers, 'If-None-Match': sent}});
        assert.deepEqual([again.status, again.body.length, again.headers.etag], [304, 0, tag], sent);
      }
      assert.equal((await get(server.url, '/page.js', {headers: {...headers, 'If-None-Match': '"other"'}})).status,
                   200);
    }
    // Changed on disk: the old tag no longer names it.
    const tag = (await get(server.url, '/sub/tiny.bmp')).headers.etag;
    writeFileSync(join(site, 'sub', 'tiny.bmp'), 'BMBM');
    const changed = await get(server.url, '/sub/tiny.bmp', {headers: {'If-None-Match': tag}});
    assert.deepEqual([changed.status, changed.body.toString()], [200, 'BMBM']);
    writeFileSync(join(site, 'sub', 'tiny.bmp'), 'BM');
  });
});

describe('the page\'s server when it cannot serve', () => {
  // Ends at once with one line naming what is wrong.
  function refusal(...args) {
    const ended = spawnSync(process.execPath, [SERVE, ...args], {encoding: 'utf8', timeout: 10000});
    return {status: ended.status, stdout: ended.stdout, stderr: ended.stderr};
  }

  it('names a port that is in use', async () => {
    const {server, url} = await serveFolder(site);
    try {
      const port = new URL(url).port;
      assert.deepEqual(refusal(site, port),
                       {status: 1, stdout: '', stderr: `cannot serve on port ${port}: it is in use\n`});
    } finally {
      server.close();
    }
  });

  it('names a folder that does not exist, or is a file', () => {
    const missing = join(scratch, 'nothere');
    assert.deepEqual(refusal(missing), {status: 1, stdout: '', stderr: `cannot serve ${missing}: no such folder\n`});
    const file = join(site, 'page.js');
    assert.deepEqual(refusal(file), {status: 1, stdout: '', stderr: `cannot serve ${file}: not a folder\n`});
  });
});

// The server's status line for the process: its peak resident memory.
function peakResidentBytes(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/^VmHWM:\s+(\d+) kB$/m.exec(status)[1]) * 1024;
}

// Connections that send `count` requests for `target` at once, the last
// asking to close, and do not read until resumed.
function pipelined(url, target, count) {
  const socket = connect(Number(url.port), url.hostname);
  const request = (close) => `GET ${target} HTTP/1.1\r\nHost: ${url.host}\r\n${close ? 'Connection: close\r\n' : ''}\r\n`;
  const chunks = [];
  socket.pause();
  socket.on('data', (chunk) => chunks.push(chunk));
  const ended = new Promise((done, fail) => {
    socket.on('close', () => done(Buffer.concat(chunks)));
    socket.on('error', fail);
  });
  socket.write(Array.from({length: count}, (_, i) => request(i === count - 1)).join(''));
  return {socket, ended};
}

function answersIn(bytes) {
  return bytes.toString('latin1').split('HTTP/1.1 200 OK\r\n').length - 1;
}

describe('the page\'s server under a hostile or slow client', () => {
  let server;
  let bigSize;
  before(async () => {
    bigSize = 4 * 1024 * 1024;
    writeFileSync(join(site, 'big.bin'), Buffer.alloc(bigSize, 'x'));
    mkdirSync(join(site, 'd'));
    writeFileSync(join(site, 'd', 'x.txt'), 'inside\n');
    writeFileSync(join(scratch, 'outside', 'x.txt'), 'outside\n');
    symlinkSync('../outside', join(site, 'dl'));
    server = await startServer(site);
  });
  after(() => server?.child.kill());

  it('never serves the file outside its folder that a link swapped in at the right moment leads to', async () => {
    // Swaps the folder d and the link dl back and forth (renameat2 with
    // RENAME_EXCHANGE) until its input closes, at most a minute.
    const swapper = spawn('python3', ['-c', `
import ctypes, os, select, sys, time
libc = ctypes.CDLL(None, use_errno=True)
AT_FDCWD, RENAME_EXCHANGE = -100, 2
os.chdir(sys.argv[1])
print('swapping', flush=True)
stop = time.monotonic() + 60
while time.monotonic() < stop and not select.select([sys.stdin], [], [], 0)[0]:
    for _ in range(100):
        if libc.renameat2(AT_FDCWD, b'd', AT_FDCWD, b'dl', RENAME_EXCHANGE) != 0:
            sys.exit('renameat2: ' + os.strerror(ctypes.get_errno()))
`, site], {stdio: ['pipe', 'pipe', 'inherit']});
    const swapping = new Promise((done) => swapper.stdout.once('data', done));
    const swapEnded = new Promise((done) => swapper.on('exit', done));
    await swapping;
    const seen = {};
    try {
      for (let i = 0; i < 2000; i++) {
        const answer = await get(server.url, '/d/x.txt');
        const key = `${answer.status} ${answer.body.toString().trim()}`;
        seen[key] = (seen[key] ?? 0) + 1;
      }
    } finally {
      swapper.stdin.end();
      await swapEnded;
    }
    // Both sides of the swap were met: the folder's file, and a refusal
    // where the link led outside.
    assert.deepEqual(Object.keys(seen).sort(), ['200 inside', '404 '], JSON.stringify(seen));
    assert.equal(swapper.exitCode, 0);
  });

  it('holds little memory for clients that do not read what they asked for', async () => {
    const before = peakResidentBytes(server.child.pid);
    const requests = 12;
    const clients = Array.from({length: 8}, () => pipelined(server.url, '/big.bin', requests));
    // Answers on another connection, one after the other, while those wait:
    // whatever work the server does for them is under way by the last.
    for (let i = 0; i < 20; i++) assert.equal((await get(server.url, '/big.bin')).body.length, bigSize);
    const grown = peakResidentBytes(server.child.pid) - before;
    for (const {socket} of clients) socket.resume();
    for (const {ended} of clients) {
      const received = await ended;
      assert.equal(answersIn(received), requests);
      assert.ok(received.length > requests * bigSize);
    }
    // A server that read every file asked for would hold 8 x 12 x 4 MB; this
    // one grows by 40 MB at most, the collector's slack on what it streamed.
    assert.ok(grown < 128 * 1024 * 1024, `the server grew by ${grown} bytes`);
  });

  it('cuts a connection that piles up requests unread, and keeps serving', async () => {
    const {socket, ended} = pipelined(server.url, '/page.js', 200);
    socket.resume();
    assert.ok(answersIn(await ended) <= PIPELINED_LIMIT);
    assert.equal((await get(server.url, '/page.js')).body.toString(), SCRIPT);
  });
});
