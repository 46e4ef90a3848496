// Kovra without a network: the page's files, kept on the first visit under a cache named after
// this build (the version and a digest of the files, written in by script/web), are what the page
// loads from then on. A new build's worker keeps its own files whole before it takes over, then
// deletes the caches of the builds before it; the page tells the player to reload.
"use strict";
const build = "@KOVRA_BUILD@";
const files = ["@KOVRA_FILES@"];
const cacheName = "kovra-" + build;

self.addEventListener("install", (event) => {
  // Fetched past the browser's own cache, so that a new build never keeps an old build's file.
  // The folder's own address too, where the site answers it (not every site does).
  const fresh = (f) => new Request(f, { cache: "reload" });
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map(fresh))
      .then(() => cache.add(fresh("./")).catch(() => {})))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("kovra-") && n !== cacheName)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page itself, asked for by any address of its folder, is the kept index.html offline.
  const page = request.mode === "navigate";
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(request, { ignoreSearch: true })
    .then((kept) => kept || fetch(request).catch((e) => {
      if (!page) throw e;
      return cache.match("index.html").then((index) => index || Promise.reject(e));
    }))));
});
