// Keeps the page, the program and the sample island, so that after one
// visit they open with the network off. Online it stands aside: every
// navigation and every file comes from the server, so a new build shows at
// the first reload and another site later served on the same address is
// that site. Only when the network cannot answer does it answer, and only
// with the files below (a person's own files never are one; the site's
// other files are not kept).
//
// Each build keeps its files under a name of its own: `make web` writes a
// digest of the build into BUILD, so a browser that kept an older build
// keeps the new one whole, and drops the old one once the new one is
// installed.
'use strict';

const BUILD = 'unstamped';
const PREFIX = 'orvane2-';
const CACHE = PREFIX + BUILD;
const PAGE = 'index.html';
const KEPT = [PAGE, 'page.js', 'convert_pair.js', 'ORVANE2.js', 'ORVANE2.wasm', 'island.bmp', 'island_mask.bmp',
              'manifest.webmanifest', 'icon-32.png', 'icon-192.png', 'icon-512.png'];

// The address the page was visited at, as the browser's HTTP cache holds
// it (the site's root, a query, index.html), or the page's own name when no
// window of the site shows it.
function visitedPage() {
  return self.clients.matchAll({type: 'window', includeUncontrolled: true}).then((windows) => {
    for (const client of windows) {
      const url = new URL(client.url);
      url.hash = '';
      if (pagePath(url) === PAGE) return url.href;
    }
    return PAGE;
  });
}

self.addEventListener('install', (event) => {
  // Through the browser's HTTP cache: what the page has just loaded is
  // revalidated with the server, not moved again; the page itself from the
  // address it was loaded at, which is another entry than index.html's.
  const page = (cache) => visitedPage().then((address) => fetch(address)).then((response) => {
    if (!response.ok) throw new TypeError(PAGE + ': ' + response.status);
    return cache.put(PAGE, response);
  });
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all([page(cache), cache.addAll(KEPT.filter((path) => path !== PAGE))]))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith(PREFIX) && name !== CACHE).map((name) => caches.delete(name)))));
});

// The path of a URL within the worker's scope, the scope itself being the
// page, or null outside it.
function pagePath(url) {
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  return url.pathname.slice(scope.pathname.length) || PAGE;
}

// The kept file a request asks for, or null when it is not one of them.
// The page itself is kept whatever its query (?image=…&mask=…).
function keptPath(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const path = pagePath(url);
  if (request.mode === 'navigate' && path === PAGE) return PAGE;
  return url.search === '' && KEPT.includes(path) ? path : null;
}

self.addEventListener('fetch', (event) => {
  const path = keptPath(event.request);
  if (!path) return;
  // The server's answer, whatever it is; the kept copy only when there is
  // none at all.
  event.respondWith(fetch(event.request).catch((error) => caches.open(CACHE)
    .then((cache) => cache.match(path))
    .then((kept) => kept || Promise.reject(error))));
});
