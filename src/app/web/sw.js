// The page's service worker: keeps the page's files so that the game starts offline.
// The build's files carry a hash of their content in their names, so the files of two
// builds never mix; the worker's name for what it keeps carries the build's version,
// so a new build is a new worker: it fetches its files (from the browser's cache where
// the page already loaded them) while the old one still serves the running page, and
// the page lets it take over once the game has started (everything is then loaded), so
// that the next start runs the new build from its files.
//   - index.html (the page itself): from the network first; kept for offline starts only
//     when it is this build's page, so a kept page always finds its files kept;
//   - the build's files: from what was kept, else from the network (and then kept);
//     those the page fetches only when it needs them (CJK faces) are not fetched at
//     install, but kept the same way once fetched, or when the page says it fetched
//     one before this worker served it (a first visit);
//   - anything else (the services server's /v1 calls, the page's health check of its own
//     origin among them, other addresses): left to the network, never kept.
const VERSION = '@MAZE_PAGE_VERSION@';
const KEPT = 'maze-page-' + VERSION;
const SCRIPT = '@MAZE_PAGE_SCRIPT@';
const FILES = [@MAZE_PAGE_FILES@];
// The build's files as they are, which only a browser that cannot unpack the gzip
// copies fetches: kept once fetched.
const RAW_FILES = [@MAZE_PAGE_RAW_FILES@];
// Fetched by the page only when it needs them; never at install.
const LATER_FILES = [@MAZE_PAGE_LATER_FILES@].flatMap((f) => [f + '.gz', f]);
const PAGE = new URL('./', self.location).href;
const HASHED = /\.[0-9a-f]{12}\./;

self.addEventListener('install', (event) => {
  // The hashed files never change: the browser's cache may answer for them. The others
  // are asked again (the server answers 304 when they are unchanged).
  event.waitUntil(caches.open(KEPT).then((cache) => cache.addAll([PAGE, ...FILES].map((f) =>
    new Request(new URL(f, PAGE).href, { cache: HASHED.test(f) ? 'default' : 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((n) => n.startsWith('maze-page-') && n !== KEPT).map((n) => caches.delete(n)))));
});

// The page asks once the game runs.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  // {keep: a file of LATER_FILES}: fetched (from the browser's cache, mostly) and kept.
  const keep = event.data && event.data.keep;
  if (typeof keep === 'string' && LATER_FILES.some((f) => new URL(f, PAGE).href === new URL(keep, PAGE).href)) {
    const file = new URL(keep, PAGE).href;
    event.waitUntil(caches.open(KEPT).then((cache) => cache.match(file).then((kept) => kept || cache.add(file))));
  }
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
        if (fresh.ok && pageOf(new URL(file)) && (await fresh.clone().text()).includes(SCRIPT))
          await cache.put(PAGE, fresh.clone());
        return fresh;
      } catch (e) {
        const kept = await cache.match(PAGE);
        if (kept) return kept;
        throw e;
      }
    })());
    return;
  }
  const ours = (list) => list.some((f) => new URL(f, PAGE).href === file);
  if (!ours(FILES) && !ours(RAW_FILES) && !ours(LATER_FILES)) return;
  event.respondWith(caches.open(KEPT).then((cache) => cache.match(file).then((kept) => kept ||
    fetch(request).then((fresh) => {
      if (fresh.ok) cache.put(file, fresh.clone());
      return fresh;
    }))));
});
