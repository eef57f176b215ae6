// A static server for the page on 127.0.0.1 alone, of the project's own:
//
//   node web/tools/serve.mjs FOLDER [PORT]
//
// prints the page's address and serves FOLDER until stopped. Port 0 (the
// default) takes a free one. The tests and the benchmark start it the same
// way through serveFolder().
//
// It serves only regular files whose real path, every link resolved, lies
// inside FOLDER; GET and HEAD alone; gzip or brotli when the request
// accepts it. No request can end it: a path that does not decode is 400.
import {constants, realpathSync, statSync} from 'node:fs';
import {open, realpath} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, sep} from 'node:path';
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

// The bytes of a regular file inside root, with its size and time, or null.
// A FIFO is opened without waiting for a writer and then refused.
async function readServedFile(root, path) {
  let real;
  try {
    real = await realpath(path);
  } catch {
    return null;
  }
  if (!isInside(root, real)) return null;
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK | constants.O_NOFOLLOW);
    const stat = await handle.stat();
    if (!stat.isFile()) return null;
    return {real, stat, bytes: await handle.readFile()};
  } catch {
    return null;
  } finally {
    await handle?.close();
  }
}

// Compressed forms are kept while the file keeps its size and time.
const compressed = new Map();
async function encodedBody(file, encoding) {
  const key = `${encoding}:${file.real}`;
  const kept = compressed.get(key);
  if (kept && kept.mtimeMs === file.stat.mtimeMs && kept.size === file.stat.size) return kept.body;
  const body = await ENCODERS[encoding](file.bytes);
  compressed.set(key, {mtimeMs: file.stat.mtimeMs, size: file.stat.size, body});
  return body;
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
  const file = await readServedFile(root, join(root, path.endsWith('/') ? path + 'index.html' : path));
  if (!file) {
    refuse(response, 404);
    return;
  }
  const type = TYPES[extname(file.real)] || 'application/octet-stream';
  const headers = {'Content-Type': type, 'Cache-Control': 'no-store', 'Vary': 'Accept-Encoding'};
  let body = file.bytes;
  const encoding = STORED_TYPES.has(type) ? undefined : acceptedEncodings(request.headers['accept-encoding'])[0];
  if (encoding) {
    const smaller = await encodedBody(file, encoding);
    if (smaller.length < body.length) {
      headers['Content-Encoding'] = encoding;
      body = smaller;
    }
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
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
  const server = createServer((request, response) => {
    answer(root, request, response).catch(() => {
      // The answer may already be under way; then the connection is cut.
      if (response.headersSent) response.destroy();
      else refuse(response, 500);
    });
  });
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
    console.log(`ORVANE2 in the browser: ${url} (Ctrl+C to stop)`);
    // Ctrl+C is how a person stops it: an end, not a failure, for make too.
    process.once('SIGINT', () => {
      console.log('stopped');
      process.exit(0);
    });
  } catch (error) {
    console.error(error.message);
    process.exit(1);
  }
}
