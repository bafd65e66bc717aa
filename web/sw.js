// Keeps the whole site for offline play. The cache is named after this build (make-site.py
// writes the name and the file list), so a new build fills a new cache and drops the old one.
// Every answer it gives carries the cross-origin isolation headers the game's threads need,
// which lets a static host that cannot set headers serve the game all the same.
"use strict";
const CACHE = "mossbrew-@BUILD@";
const FILES = [
  @FILES@
];
// Fetched by the page once its first frame is drawn; kept then, by the fetch handler below.
const LATER = [
  @LATER@
];

const OWN = new Set(FILES.concat(LATER).map(f => new URL(f, self.location).href));

self.addEventListener("install", event => {
  event.waitUntil(caches.open(CACHE).then(c => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(
    caches.keys()
      .then(keys => Promise.all(keys.filter(k => k.startsWith("mossbrew-") && k !== CACHE).map(k => caches.delete(k))))
      .then(() => self.clients.claim()));
});

function isolated(response) {
  if (!response || response.status === 0 || response.type === "opaque") return response;
  const headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  // The site's own files from the cache (the page whatever its query); anything else (a
  // driver script, a test's file) from the network, kept for offline use, else from the cache.
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const url = new URL(request.url);
    if (request.mode === "navigate" || OWN.has(url.origin + url.pathname)) {
      const hit = await cache.match(request, { ignoreSearch: true });
      if (hit) return isolated(hit);
    }
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return isolated(response);
    } catch (e) {
      const kept = await cache.match(request);
      return kept ? isolated(kept) : Response.error();
    }
  })());
});
