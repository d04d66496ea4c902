// The site offline: every file of the site kept at the first visit, and
// served from there when the network fails. Online the server's copy wins
// (and is kept), so that a new build shows at once.
const cacheName = 'arboria-site';
// The pages and what they load, then the gallery: each design of
// data/designs and its thumbnail.
const siteFiles = [
  './', 'index.html', 'designer.html', 'triangle.html', 'evolve.html', 'site.css', 'manifest.webmanifest',
  'designer.js', 'designer.wasm', 'triangle.js', 'triangle.wasm', 'evolve.js', 'evolve.wasm',
  'page_designs.js', 'page_design_list.js', 'page_keys.js', 'page_link.js', 'page_offline.js', 'page_pointer.js',
  'page_run.js', 'page_session.js', 'page_sound.js', 'screen_page.js', 'evolve_page.js',
  'pictures/designer.png', 'pictures/triangle.png', 'pictures/evolve.png', 'pictures/icon.png',
  'pictures/icon-192.png', 'pictures/icon-512.png',
  'designs/cantor-dust.ifs', 'gallery/cantor-dust.png',
  'designs/crystal.ifs', 'gallery/crystal.png',
  'designs/fern.ifs', 'gallery/fern.png',
  'designs/heighway-dragon.ifs', 'gallery/heighway-dragon.png',
  'designs/koch.ifs', 'gallery/koch.png',
  'designs/levy-c.ifs', 'gallery/levy-c.png',
  'designs/maple-leaf.ifs', 'gallery/maple-leaf.png',
  'designs/sierpinski-carpet.ifs', 'gallery/sierpinski-carpet.png',
  'designs/sierpinski-triangle.ifs', 'gallery/sierpinski-triangle.png',
  'designs/spiral.ifs', 'gallery/spiral.png',
  'designs/tree.ifs', 'gallery/tree.png',
  'designs/twig.ifs', 'gallery/twig.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(siteFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(cacheName).then((cache) => cache.put(request, copy));
    }
    return response;
  }, () => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});
