// The page offline: the page, the script, the wasm and the icons are cached at the first
// visit and served from the cache from then on. The cache is named after the build
// (written in when the page is built) and the worker's scope, so a new build on the host
// installs a worker of its own, which fetches its files afresh and drops the earlier
// build's cache of the same scope, and only that: another build of the game served under
// another path of the same site keeps its own.
"use strict";

const kPrefix = "quendrix-";
// "quendrix-<build>@<scope's path>": the build is hex digits, so the first "@" ends it.
const kScope = new URL(self.registration.scope).pathname;
const kCache = kPrefix + "@QX_BUILD_ID@" + "@" + kScope;
const ofThisScope = (name) =>
  name.startsWith(kPrefix) && name.indexOf("@") >= 0 && name.slice(name.indexOf("@") + 1) === kScope;
const kFiles = [
  "./", "index.html", "quendrix.js", "quendrix.wasm", "manifest.webmanifest",
  "favicon.png", "favicon-64.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png",
  "apple-touch-icon.png",
];

self.addEventListener("install", (event) => {
  // Past the browser's own cache: a host may keep the earlier build's files there.
  event.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((n) => ofThisScope(n) && n !== kCache)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
