// The game's service worker: one cache per build holds the page, the program and every package
// the game has fetched, so it plays offline after the first visit. Nothing is fetched twice for
// it: at install it takes the page's files from the build before where they are unchanged, and
// otherwise from the browser's own cache (the server answers "not modified" for what the page has
// just loaded); packages are kept as the game fetches them. A new build brings a new worker and a
// new cache; the old cache goes once the new one is in place.
//
// Nothing is kept before it is checked: the first download and every package must have the length
// and SHA-256 the build's manifest gives, so a short answer, a sign-in page or a damaged file is
// passed on to the page (which refuses it too) and never cached, and the next try asks the server.
const CACHE = "tinkerlab-@VERSION@";
const FILES = @FILES@;  // [address, hash of the contents]
const PACKAGES = @PACKAGES@;  // the experiments' packages; each address carries its hash
const MANIFEST = @MANIFEST@;  // address (from the site's root, no query) -> {bytes, sha256}
const LIST = "files.json";  // kept in each cache: the FILES it was made from

// What the manifest says an address must hold, or undefined for one it does not list.
function expected(url) {
  const scope = new URL(self.registration.scope).pathname;
  const path = new URL(url, self.registration.scope).pathname;
  return path.startsWith(scope) ? MANIFEST[path.slice(scope.length)] : undefined;
}

async function matches(bytes, want) {
  if (bytes.byteLength !== want.bytes) return false;
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("") === want.sha256;
}

// The headers worth keeping with a body the worker has already decoded.
function plainHeaders(response) {
  const headers = new Headers();
  for (const name of ["Content-Type", "ETag", "Last-Modified"]) {
    const value = response.headers.get(name);
    if (value !== null) headers.set(name, value);
  }
  return headers;
}

// Puts a response in the cache if the manifest does not list its address or its body matches;
// false when it was refused.
async function keepChecked(cache, url, response) {
  const want = expected(url);
  if (!want) {
    await cache.put(url, response);
    return true;
  }
  const bytes = await response.arrayBuffer();
  if (!(await matches(bytes, want))) {
    console.warn(`tinkerlab: ${url}: ${bytes.byteLength} bytes that do not match the build's ${want.bytes}; not kept`);
    return false;
  }
  await cache.put(url, new Response(bytes, {headers: plainHeaders(response)}));
  return true;
}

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
      if (hit) await keepChecked(cache, url, hit);
    }
    const list = await old.match(LIST);
    if (!list) continue;
    for (const [file, hash] of await list.json()) {
      if (done.has(file) || wanted.get(file) !== hash) continue;
      const hit = await old.match(file);
      if (hit && (await keepChecked(cache, file, hit))) done.add(file);
    }
  }
  return done;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const copied = await copyUnchanged(cache);
    const missing = FILES.map(([file]) => file).filter((f) => !copied.has(f));
    await cache.addAll(missing.filter((f) => !expected(f)));
    // The first download is checked like a package; one that does not match fails the install,
    // and the next visit tries again.
    for (const file of missing.filter((f) => expected(f))) {
      const response = await fetch(file);
      if (!response.ok || !(await keepChecked(cache, file, response))) throw new Error(`${file} is not this build's`);
    }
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

// The network's answer handed to the page as its bytes arrive (a slow package keeps the page's
// "no bytes for a while" watch fed), and cached under `request` once the whole body matched.
// The page giving up cancels the fetch from the network too.
function passOn(event, cache, request, response, want) {
  const reader = response.body.getReader();
  const parts = [];
  let length = 0;
  let settle;
  event.waitUntil(new Promise((resolve) => { settle = resolve; }));
  async function finish() {
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    if (await matches(bytes, want)) {
      await cache.put(request, new Response(bytes, {headers: plainHeaders(response)}));
    } else {
      console.warn(`tinkerlab: ${request.url}: ${length} bytes that do not match the build's ${want.bytes}; not kept`);
    }
  }
  const body = new ReadableStream({
    async pull(controller) {
      try {
        const step = await reader.read();
        if (step.done) {
          controller.close();
          settle(finish().catch(() => {}));
          return;
        }
        length += step.value.length;
        // Longer than it should be: kept only in what is passed on, for the page to refuse.
        if (length <= want.bytes) parts.push(step.value);
        controller.enqueue(step.value);
      } catch (e) {
        controller.error(e);
        settle();
      }
    },
    cancel(reason) {
      reader.cancel(reason).catch(() => {});
      settle();
    },
  });
  return new Response(body, {status: response.status, statusText: response.statusText, headers: plainHeaders(response)});
}

// Cache first: the files of one build never change. A package's address carries its build's hash,
// so it is matched with it and kept once it has arrived whole and matched the manifest; anything
// else not cached (another origin, a file of a later build) goes to the network as usual.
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
    const want = isPackage ? expected(request.url) : undefined;
    if (!want || !response.ok || !response.body) return response;
    return passOn(event, cache, request, response, want);
  })());
});
