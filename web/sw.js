// The game offline. Each version of the game is one cache holding all of its files (their
// names carry their content's hash), filled whole before this worker takes over; the page
// itself (./) comes from that cache too, so a visit never mixes two versions' files. A new
// version's worker installs in the background during a visit, takes over at once and drops
// the older caches: the next visit plays the new version.
const VERSION = '@@VERSION@@';
const FILES = @@FILES@@;
const CACHE = 'ropewrap-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page straight from the server; the hashed files may come from the browser's cache.
    await cache.addAll(FILES.map((url) => new Request(url, { cache: url === './' ? 'no-cache' :
      'default' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('ropewrap-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Any address of the page (a query such as ?fixed-step, index.html) is the cached page.
    const hit = request.mode === 'navigate' ? await cache.match('./') :
      await cache.match(request, { ignoreSearch: true });
    return hit || fetch(request);
  })());
});
