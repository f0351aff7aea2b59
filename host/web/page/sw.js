// The page's service worker: it keeps every file of the game in a cache named after the build, so a
// later visit starts and plays without the network. The build writes its fingerprint below, so a new
// build is a new worker: the browser installs it on the next visit with the network (fetching the new
// files into a cache of its own), it takes over at once and drops the caches of older builds; from then
// on visits play the new build. What the cache does not hold goes to the network as usual.
"use strict";

const build = "@SPLITRAIL_BUILD@";
const cacheName = "splitrail-" + build;
const files = ["./", "index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest",
  "icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  // Straight from the server: an older copy in the browser's own cache must not end up in the new one.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("splitrail-") && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // A visit's address carries its query (?autoplay): the page is the same file. Looking up through the
  // cache storage, not caches.open(), so that an older worker still serving a page never makes its deleted
  // cache again.
  event.respondWith(caches.match(request, { cacheName, ignoreSearch: request.mode === "navigate" })
    .then((kept) => kept || fetch(request)));
});
