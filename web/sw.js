// SPDX-License-Identifier: MIT
// The site offline: its files kept when first loaded, and each asked of the
// network first, so that a new version shows at once and a cut network still
// finds the last one.
'use strict';
const CACHE = 'hasse-site';
const FILES = ['./', 'index.html', 'site.js', 'site.css', 'viewer.js', 'viewer.css', 'font.css', 'hasse.js', 'icon.svg',
  'icon-192.png', 'icon-512.png', 'manifest.json'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== location.origin) return;
  e.respondWith(
    fetch(e.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((c) => c.put(e.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(e.request, { ignoreSearch: true }).then((hit) => hit || Response.error()))
  );
});
