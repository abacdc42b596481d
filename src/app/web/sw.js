// The page's service worker: keeps the page's files so that the game starts offline.
// Its name for the kept files carries the build's version (a hash of the files), so a
// new build is a new worker: it fetches its files (revalidating what the browser holds)
// while the old one still serves the running page, and the page lets it take over once
// the game has started (everything is then loaded), so that the next start runs the new
// build from its files.
//   - index.html (the page itself): from the network first, kept for offline starts;
//   - the build's files: from what was kept;
//   - anything else (the services server's /v1 calls, other addresses): never kept.
const VERSION = '@MAZE_PAGE_VERSION@';
const KEPT = 'maze-page-' + VERSION;
const FILES = [@MAZE_PAGE_FILES@];
const PAGE = new URL('./', self.location).href;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEPT).then((cache) =>
    cache.addAll([PAGE, ...FILES].map((f) => new Request(new URL(f, PAGE).href, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('maze-page-') && n !== KEPT).map((n) => caches.delete(n)))));
});

// The page asks once the game runs.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

function pageOf(url) {
  return url.href === PAGE || url.href === PAGE + 'index.html';
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || url.pathname.startsWith('/v1/') || url.pathname === '/v1') return;
  const file = url.origin + url.pathname;
  if (request.mode === 'navigate' || pageOf(new URL(file))) {
    // The page from the network when it can be had (its address parameters choose what
    // opens, the file is the same), else the kept one.
    event.respondWith((async () => {
      const cache = await caches.open(KEPT);
      try {
        const fresh = await fetch(request);
        if (fresh.ok && pageOf(new URL(file))) await cache.put(PAGE, fresh.clone());
        return fresh;
      } catch (e) {
        const kept = await cache.match(PAGE);
        if (kept) return kept;
        throw e;
      }
    })());
    return;
  }
  if (!FILES.some((f) => new URL(f, PAGE).href === file)) return;
  event.respondWith(caches.open(KEPT).then((cache) =>
    cache.match(file).then((kept) => kept || fetch(request))));
});
