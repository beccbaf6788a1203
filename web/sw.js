// The game's service worker: one cache per build holds the page, the program and every package
// the game has fetched, so it plays offline after the first visit. Nothing is fetched twice for
// it: at install it takes the page's files from the build before where they are unchanged, and
// otherwise from the browser's own cache (the server answers "not modified" for what the page has
// just loaded); packages are kept as the game fetches them. A new build brings a new worker and a
// new cache; the old cache goes once the new one is in place.
const CACHE = "tinkerlab-@VERSION@";
const FILES = @FILES@;  // [address, hash of the contents]
const PACKAGES = @PACKAGES@;  // the experiments' packages; each address carries its hash
const LIST = "files.json";  // kept in each cache: the FILES it was made from

// What an older build's cache holds that this one still has: the page's files whose hash is the
// same, and the packages this build has too (fetched again by the game only when they changed).
async function copyUnchanged(cache) {
  const wanted = new Map(FILES);
  const done = new Set();
  for (const key of await caches.keys()) {
    if (!key.startsWith("tinkerlab-") || key === CACHE) continue;
    const old = await caches.open(key);
    for (const url of PACKAGES) {
      const hit = await old.match(url);
      if (hit) await cache.put(url, hit);
    }
    const list = await old.match(LIST);
    if (!list) continue;
    for (const [file, hash] of await list.json()) {
      if (done.has(file) || wanted.get(file) !== hash) continue;
      const hit = await old.match(file);
      if (hit) {
        await cache.put(file, hit);
        done.add(file);
      }
    }
  }
  return done;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const copied = await copyUnchanged(cache);
    await cache.addAll(FILES.map(([file]) => file).filter((f) => !copied.has(f)));
    await cache.put(LIST, new Response(JSON.stringify(FILES), {headers: {"Content-Type": "application/json"}}));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tinkerlab-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// Cache first: the files of one build never change. A package's address carries its build's hash,
// so it is matched with it and kept when it first arrives; anything else not cached (another
// origin, a file of a later build) goes to the network as usual.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  const isPackage = url.pathname.includes("/packages/");
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, {ignoreSearch: !isPackage});
    if (hit) return hit;
    const response = await fetch(request);
    if (isPackage && response.ok) await cache.put(request, response.clone());
    return response;
  })());
});
