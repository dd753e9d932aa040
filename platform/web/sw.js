// The service worker: the game plays offline after the first visit. Each build has
// its own cache, named after the build's version (tools/web/stage.py writes it in
// below), filled from the build's one list (files.json) before this worker takes
// over; the page tells a waiting worker to take over before the game starts, and the
// old caches go. A page never sees files of two builds. The one file the page loads
// after the first frame (the full font) joins the cache when the page asks for it,
// so a first visit does not wait for its megabytes.
"use strict";
var VERSION = "@VERSION@";
var CACHE = "squadline-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(
    fetch("files.json", { cache: "no-cache" })
      .then(function (r) {
        if (!r.ok) throw new Error("files.json: HTTP " + r.status);
        return r.json();
      })
      .then(function (list) {
        if (list.version !== VERSION) throw new Error("files.json is of another build");
        return caches.open(CACHE).then(function (cache) {
          // cache: "no-cache" so the HTTP cache never hands back a file of the last build.
          var now = list.cache.filter(function (f) { return f !== list.lateFont; });
          return cache.addAll(now.map(function (f) { return new Request(f, { cache: "no-cache" }); }));
        });
      })
  );
});

self.addEventListener("message", function (event) {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", function (event) {
  event.waitUntil(
    caches.keys().then(function (keys) {
      return Promise.all(keys.filter(function (k) {
        return k.indexOf("squadline-") === 0 && k !== CACHE;
      }).map(function (k) { return caches.delete(k); }));
    }).then(function () { return self.clients.claim(); })
  );
});

// The build's own files come from its cache; anything else (the ranking server's
// answers) goes to the network.
self.addEventListener("fetch", function (event) {
  var req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(req, { ignoreSearch: isPage(req) }).then(function (hit) {
        if (hit) return hit;
        return fetch(req).then(function (res) {
          if (res.ok && isLate(req)) cache.put(req, res.clone());
          return res;
        });
      });
    })
  );
});

function isLate(req) {
  return new URL(req.url).pathname.indexOf("/fonts-full/") >= 0;
}

function isPage(req) {
  var path = new URL(req.url).pathname;
  return req.mode === "navigate" || /\/(index\.html)?$/.test(path);
}
