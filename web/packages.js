// The experiments' packages (site/packages/*.data): fetched when the program asks for one (a child
// chose that experiment) or in the background, unpacked into the file system where the program
// reads its pictures and sounds, their state asked by the program every frame. Linked into the
// program's script (--pre-js), so FS is at hand.
//
// A package: "TLPK", the index's length (u32, little-endian), the index (JSON: [[path, size], ...]),
// then the files' bytes in the index's order.
Module.tlPackages = {};  // name -> {state: "fetching" | "ready" | "failed", url, bytes, through, error}

(function () {
  "use strict";
  var STALL_MS = 15000;  // a fetch that brings nothing for this long has failed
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

  // The body, or a rejection when the network fails, the server refuses, or nothing comes for a while.
  function download(url) {
    var controller = typeof AbortController === "function" ? new AbortController() : null;
    var timer = null;
    function stall() {
      clearTimeout(timer);
      timer = setTimeout(function () { if (controller) controller.abort(); }, STALL_MS);
    }
    stall();
    return fetch(url, controller ? {signal: controller.signal} : {})
      .then(function (response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        if (!response.body || !response.body.getReader) return response.arrayBuffer();
        var reader = response.body.getReader(), parts = [], length = 0;
        return (function next() {
          return reader.read().then(function (step) {
            stall();
            if (step.done) {
              var all = new Uint8Array(length), at = 0;
              parts.forEach(function (p) { all.set(p, at); at += p.length; });
              return all.buffer;
            }
            parts.push(step.value);
            length += step.value.length;
            return next();
          });
        })();
      })
      .finally(function () { clearTimeout(timer); });
  }

  function run(name) {
    var p = Module.tlPackages[name];
    p.state = "fetching";
    p.through = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
    return download(p.url)
      .then(function (buffer) {
        if (p.bytes && buffer.byteLength !== p.bytes) throw new Error(buffer.byteLength + " bytes of " + p.bytes);
        unpack(buffer);
        p.state = "ready";
      })
      .catch(function (e) {
        p.state = "failed";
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
    return Module.tlPackages[name] || (Module.tlPackages[name] = {state: "none", url: url, bytes: bytes, through: false});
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
  // 0 never asked for, 1 on its way, 2 unpacked, 3 failed.
  Module.tlPackageState = function (name) {
    var p = Module.tlPackages[name];
    return p ? {none: 0, fetching: 1, ready: 2, failed: 3}[p.state] : 0;
  };
})();
