// A static server for the page on 127.0.0.1 alone, of the project's own:
//
//   node web/tools/serve.mjs FOLDER [PORT]
//
// prints the page's address and serves FOLDER until stopped. Port 0 (the
// default) takes a free one. The tests and the benchmark start it the same
// way through serveFolder().
//
// It serves only regular files that, once opened, lie inside FOLDER (the
// file the descriptor holds is checked, not the path before the open, so
// no swap of links between the two can lead outside); GET and HEAD alone;
// gzip or brotli when the request accepts it. No request can end it: a
// path that does not decode is 400.
//
// Its memory is bounded whatever clients send or fail to read: a file is
// streamed as fast as its client takes it, a connection's requests are
// answered one after the other and one that piles up more than
// PIPELINED_LIMIT unanswered requests is cut, connections are limited to
// CONNECTION_LIMIT, and only small files are compressed, one at a time,
// their compressed forms kept up to COMPRESSED_KEPT_BYTES in all.
import {constants, realpathSync, statSync} from 'node:fs';
import {open, readlink, realpath, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, sep} from 'node:path';
import {pipeline} from 'node:stream/promises';
import {fileURLToPath} from 'node:url';
import {promisify} from 'node:util';
import {brotliCompress, constants as zlibConstants, gzip} from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.bmp': 'image/bmp',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
};
// Already compressed: sent as they are.
const STORED_TYPES = new Set(['image/png']);

// Brotli's quality 5 takes 14 ms for the program's script where 11 takes
// half a second, for 10 % more bytes: a first load is not held up.
const BROTLI_QUALITY = 5;
const ENCODERS = {
  br: promisify((bytes, done) =>
    brotliCompress(bytes, {params: {[zlibConstants.BROTLI_PARAM_QUALITY]: BROTLI_QUALITY}}, done)),
  gzip: promisify(gzip),
};
// Most preferred first.
const ENCODINGS = ['br', 'gzip'];

// Browsers never pipeline; a client that sends this many requests without
// reading the answers is cut off.
export const PIPELINED_LIMIT = 16;
const CONNECTION_LIMIT = 256;
// The page's largest file that gains from compression, its program's
// script, is about 200 KB; larger files go as they are.
const COMPRESSED_FILE_LIMIT = 1024 * 1024;
const COMPRESSED_KEPT_BYTES = 16 * 1024 * 1024;
const READ_CHUNK_BYTES = 64 * 1024;

// The request's path, decoded, or null when it does not decode to one.
function requestPath(target) {
  const raw = target.split(/[?#]/, 1)[0];
  if (!raw.startsWith('/')) return null;
  let path;
  try {
    path = decodeURIComponent(raw);
  } catch {
    return null;
  }
  return path.includes('\0') ? null : path;
}

// The encodings of ENCODINGS that Accept-Encoding allows, in the order of
// ENCODINGS: a name with q=0 is refused, '*' stands for the names not listed.
function acceptedEncodings(header = '') {
  const weights = new Map();
  for (const part of header.split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    weights.set(name, q ? Number(q.slice(2)) : 1);
  }
  return ENCODINGS.filter((name) => (weights.has(name) ? weights.get(name) : weights.get('*') ?? 0) > 0);
}

function isInside(root, path) {
  return path === root || path.startsWith(root.endsWith(sep) ? root : root + sep);
}

// The path of the file an open handle holds, every link resolved as it
// was opened. Without /proc, the path's real path, if it still names the
// very file held.
async function heldPath(handle, path, held) {
  try {
    return await readlink(`/proc/self/fd/${handle.fd}`);
  } catch {
    const real = await realpath(path);
    const named = await stat(real);
    if (named.dev !== held.dev || named.ino !== held.ino) throw new Error(`${path} changed while opened`);
    return real;
  }
}

// An open regular file inside root, with its real path and its size and
// time, or null. A FIFO is opened without waiting for a writer and then
// refused. The caller closes the handle.
async function openServedFile(root, path) {
  let handle;
  try {
    handle = await open(path, constants.O_RDONLY | constants.O_NONBLOCK);
    const held = await handle.stat();
    const real = await heldPath(handle, path, held);
    if (held.isFile() && isInside(root, real)) return {handle, real, stat: held};
  } catch {
    // no such file, or none it may read
  }
  await handle?.close();
  return null;
}

// Compressed forms are kept while the file keeps its size and time, the
// oldest dropped first beyond COMPRESSED_KEPT_BYTES; one file is
// compressed at a time.
const compressed = new Map();
let keptBytes = 0;
let compressing = Promise.resolve();
function keep(key, entry) {
  const old = compressed.get(key);
  if (old) keptBytes -= old.body.length;
  compressed.delete(key);
  compressed.set(key, entry);
  keptBytes += entry.body.length;
  for (const [oldest, {body}] of compressed) {
    if (keptBytes <= COMPRESSED_KEPT_BYTES) break;
    compressed.delete(oldest);
    keptBytes -= body.length;
  }
}
async function encodedBody(file, encoding) {
  const key = `${encoding}:${file.real}`;
  const fresh = (entry) => entry && entry.mtimeMs === file.stat.mtimeMs && entry.size === file.stat.size;
  if (fresh(compressed.get(key))) return compressed.get(key).body;
  const turn = compressing.then(async () => {
    if (fresh(compressed.get(key))) return compressed.get(key).body;
    // No more than the size it had when opened, even if it grows.
    const bytes = Buffer.alloc(file.stat.size);
    const {bytesRead} = await file.handle.read(bytes, 0, bytes.length, 0);
    const body = await ENCODERS[encoding](bytes.subarray(0, bytesRead));
    keep(key, {mtimeMs: file.stat.mtimeMs, size: file.stat.size, body});
    return body;
  });
  compressing = turn.catch(() => {});
  return turn;
}

function refuse(response, status, headers = {}) {
  response.writeHead(status, {'Content-Length': 0, ...headers}).end();
}

async function answer(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    refuse(response, 405, {Allow: 'GET, HEAD'});
    return;
  }
  const path = requestPath(request.url);
  if (path === null) {
    refuse(response, 400);
    return;
  }
  const file = await openServedFile(root, join(root, path.endsWith('/') ? path + 'index.html' : path));
  if (!file) {
    refuse(response, 404);
    return;
  }
  try {
    await send(file, request, response);
  } finally {
    await file.handle.close();
  }
}

// A tag for the file as it is now, which a later request can send back
// (If-None-Match) to be told it has not changed; a compressed form's tag
// ends with its encoding.
function fileTag(stat) {
  return [stat.ino, stat.size, Math.round(stat.mtimeMs * 1000)].map((n) => n.toString(36)).join('-');
}

// The tag of If-None-Match that names the file as it is now, or null.
function matchingTag(header, tag) {
  for (const sent of (header ?? '').split(',').map((part) => part.trim().replace(/^W\//, ''))) {
    const inner = /^"([^"]*)"$/.exec(sent)?.[1];
    if (inner !== undefined && inner.replace(/-(br|gzip)$/, '') === tag) return sent;
  }
  return null;
}

async function send(file, request, response) {
  const type = TYPES[extname(file.real)] || 'application/octet-stream';
  // Kept by the browser, and asked about again each time it is used: the
  // page's worker then keeps what the page loaded without moving it again.
  const headers = {'Content-Type': type, 'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding'};
  const size = file.stat.size;
  const tag = fileTag(file.stat);
  const unchanged = matchingTag(request.headers['if-none-match'], tag);
  if (unchanged) {
    response.writeHead(304, {...headers, ETag: unchanged}).end();
    return;
  }
  headers.ETag = `"${tag}"`;
  const encoding = STORED_TYPES.has(type) || size > COMPRESSED_FILE_LIMIT ? undefined
                 : acceptedEncodings(request.headers['accept-encoding'])[0];
  if (encoding) {
    const smaller = await encodedBody(file, encoding);
    if (smaller.length < size) {
      headers['Content-Encoding'] = encoding;
      headers.ETag = `"${tag}-${encoding}"`;
      headers['Content-Length'] = smaller.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : smaller);
      return;
    }
  }
  headers['Content-Length'] = size;
  response.writeHead(200, headers);
  if (request.method === 'HEAD' || size === 0) {
    response.end();
    return;
  }
  // No more than the size announced, even from a file growing meanwhile.
  await pipeline(file.handle.createReadStream({start: 0, end: size - 1, autoClose: false,
                                               highWaterMark: READ_CHUNK_BYTES}), response);
}

// A connection's requests, answered in turn: the next file is opened only
// once the answer before it has gone out.
const turns = new WeakMap();
function answerInTurn(root, request, response) {
  const socket = request.socket;
  let line = turns.get(socket);
  if (!line) {
    line = {waiting: 0, last: Promise.resolve(), cut: new Promise((done) => socket.once('close', done))};
    turns.set(socket, line);
  }
  if (++line.waiting > PIPELINED_LIMIT) {
    socket.destroy();
    return;
  }
  // A queued answer never starts on a connection already cut.
  const finished = Promise.race([new Promise((done) => response.once('close', done)), line.cut]);
  line.last = line.last.then(() => {
    if (socket.destroyed) return undefined;
    answer(root, request, response).catch(() => {
      // The answer may already be under way; then the connection is cut.
      if (response.headersSent) response.destroy();
      else refuse(response, 500);
    });
    return finished;
  }).then(() => {
    line.waiting--;
  });
}

export function serveFolder(folder, port = 0) {
  let root;
  try {
    root = realpathSync(folder);
  } catch {
    return Promise.reject(new Error(`cannot serve ${folder}: no such folder`));
  }
  if (!statSync(root).isDirectory()) return Promise.reject(new Error(`cannot serve ${folder}: not a folder`));
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    return Promise.reject(new Error(`cannot serve on port ${port}: not a port number`));
  }
  const server = createServer((request, response) => answerInTurn(root, request, response));
  server.maxConnections = CONNECTION_LIMIT;
  return new Promise((done, fail) => {
    server.once('error', (error) => {
      fail(error.code === 'EADDRINUSE' ? new Error(`cannot serve on port ${port}: it is in use`)
                                       : new Error(`cannot serve on port ${port}: ${error.message}`));
    });
    server.listen(port, '127.0.0.1', () => done({server, url: `http://127.0.0.1:${server.address().port}/`}));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port = '0'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node web/tools/serve.mjs FOLDER [PORT]');
    process.exit(1);
  }
  try {
    const {url} = await serveFolder(folder, /^\d+$/.test(port) ? Number(port) : port);
    // Ctrl+C is how a person stops it: an end, not a failure, for make too;
    // heard before the address is printed, so a Ctrl+C just after it ends so too.
    process.once('SIGINT', () => {
      console.log('stopped');
      process.exit(0);
    });
    console.log(`ORVANE2 in the browser: ${url} (Ctrl+C to stop)`);
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
