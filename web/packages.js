// The experiments' packages (site/packages/*.data): fetched when the program asks for one (a child
// chose that experiment) or in the background, unpacked into the file system where the program
// reads its pictures and sounds, their state asked by the program every frame. Linked into the
// program's script (--pre-js), so FS is at hand; the download itself is the page's (index.html).
//
// A package: "TLPK", the index's length (u32, little-endian), the index (JSON: [[path, size], ...]),
// then the files' bytes in the index's order.
// name -> {state: "fetching" | "ready" | "failed", url, bytes, received (so far), through (the
// service worker's), failures, error}
Module.tlPackages = {};

(function () {
  "use strict";
  var queue = [];        // background fetches, one at a time
  var backgroundBusy = false;

  function unpack(buffer) {
    var bytes = new Uint8Array(buffer);
    if (bytes.length < 8 || String.fromCharCode(bytes[0], bytes[1], bytes[2], bytes[3]) !== "TLPK") throw new Error("not a package");
    var n = new DataView(buffer).getUint32(4, true);
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + n)));
    var at = 8 + n;
    index.forEach(function (entry) {
      var path = "/" + entry[0], size = entry[1];
      if (at + size > bytes.length) throw new Error("the package ends inside " + entry[0]);
      FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytes.subarray(at, at + size));
      at += size;
    });
  }

  // What the build says the package at `url` holds (its manifest, by the address without its
  // query), or at least the length the program was given.
  function expected(url, bytes) {
    var files = Module.tlManifest || {};
    return files[url.split("?")[0]] || {bytes: bytes};
  }

  function run(name) {
    var p = Module.tlPackages[name];
    p.state = "fetching";
    p.received = 0;
    p.through = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
    // The page's download: checked against the manifest before anything is unpacked; after a
    // failure the next try skips the browser's own cache.
    return Module.tlDownload(p.url, expected(p.url, p.bytes), function (n) { p.received = n; }, p.failures > 0)
      .then(function (buffer) {
        unpack(buffer);
        p.state = "ready";
      })
      .catch(function (e) {
        p.state = "failed";
        p.failures++;
        p.error = String(e && e.message || e);
        console.warn("package " + name + " could not be fetched: " + p.error);
      });
  }

  function pump() {
    if (backgroundBusy || !queue.length) return;
    var name = queue.shift(), p = Module.tlPackages[name];
    var job;
    if (p.state === "fetching") {
      job = null;  // the program asked for it meanwhile
    } else if (p.state === "ready") {
      // Fetched before the service worker took the page: once more through it, so that it keeps a
      // copy (the browser's own cache answers, so nothing is sent again).
      job = p.through || !navigator.serviceWorker || !navigator.serviceWorker.controller ? null
        : fetch(p.url).then(function (r) { if (r.ok) p.through = true; return r.arrayBuffer(); }).catch(function () {});
    } else {
      job = run(name);
    }
    if (!job) return pump();
    backgroundBusy = true;
    job.then(function () { backgroundBusy = false; pump(); });
  }

  function entry(name, url, bytes) {
    return Module.tlPackages[name] || (Module.tlPackages[name] = {state: "none", url: url, bytes: bytes, through: false, received: 0, failures: 0});
  }

  // The program asks: fetched now, beside any background fetch. A failed one is tried again.
  Module.tlFetchPackage = function (name, url, bytes) {
    var p = entry(name, url, bytes);
    if (p.state === "none" || p.state === "failed") run(name);
  };
  // The program's idle menu: every package, one after the other.
  Module.tlPrefetchPackage = function (name, url, bytes) {
    var p = entry(name, url, bytes);
    if (p.state === "failed") p.state = "none";
    queue.push(name);
    pump();
  };
  // The bytes of it that have arrived so far (all of them once it is there).
  Module.tlPackageReceived = function (name) {
    var p = Module.tlPackages[name];
    return !p ? 0 : p.state === "ready" ? p.bytes : p.received || 0;
  };
  // 0 never asked for, 1 on its way, 2 unpacked, 3 failed.
  Module.tlPackageState = function (name) {
    var p = Module.tlPackages[name];
    return p ? {none: 0, fetching: 1, ready: 2, failed: 3}[p.state] : 0;
  };
})();
