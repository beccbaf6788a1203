// The browser build on a bad network, in Debian's Chromium as a phone: the server answers the first
// download and the experiments' packages wrongly (short, too long, a sign-in page, damaged, slow,
// stalled, missing, cut off), and for each the family sees plain words, nothing wrong is kept by the
// service worker, and the game plays once the server answers right again, with the same build.
// node bad_network.mjs [site dir]
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "../..");
const site = resolve(process.argv[2] ?? join(repo, "build/web/site"));
const phone = { width: 844, height: 390, ratio: 3 };
// The page's "no bytes for this long" rule, shortened for the test (15 s in the game).
const stallMs = 1500;

const work = mkdtempSync(join(tmpdir(), "tinkerlab-bad-network-"));
const servedSite = join(work, "site");
const requestLog = join(work, "requests.jsonl");
const refusals = join(work, "refused.txt");
const faults = join(work, "faults.txt");
let server, browser, origin;
const manifest = (() => {
  const dir = join(site, "build");
  return JSON.parse(readFileSync(join(dir, readdirSync(dir).find((f) => f.endsWith(".json"))), "utf8")).files;
})();

const OFFLINE = "The game needs the internet once to download. Check the connection and tap to try again.";
const STALLED = "The download has stopped. Check the connection and tap to try again.";

function served() {
  let text = "";
  try { text = readFileSync(requestLog, "utf8"); } catch { return []; }
  return text.split("\n").filter(Boolean).map((l) => JSON.parse(l));
}
const setFaults = (lines) => writeFileSync(faults, lines.map((l) => l + "\n").join(""));
const setRefused = (lines) => writeFileSync(refusals, lines.map((l) => l + "\n").join(""));

function startServer() {
  return new Promise((ok, fail) => {
    const child = spawn("python3", [join(repo, "web/serve.py"), servedSite, "--port", "0", "--log", requestLog,
      "--refuse-from", refusals, "--faults-from", faults], { stdio: ["ignore", "pipe", "inherit"] });
    child.on("error", fail);
    child.on("exit", (code) => fail(new Error(`the web server stopped (exit ${code})`)));
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (text) => {
      const m = /serving (http:\/\/\S+)/.exec(text);
      if (m) ok({ child, url: m[1].replace(/\/$/, "") });
    });
  });
}

// A phone of its own for each visit: its own cache and service worker.
async function newPhone() {
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.ratio, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  page.consoleLines = [];
  page.on("console", (m) => page.consoleLines.push(m.text()));
  page.on("pageerror", (e) => page.consoleLines.push("page error: " + e.message));
  return { context, page };
}

async function waitFor(page, description, predicate, timeout = 20000, arg = null) {
  try {
    await page.waitForFunction(predicate, arg, { timeout, polling: 50 });
  } catch {
    const said = await page.evaluate(() => document.getElementById("status").textContent).catch(() => null);
    const lines = (page.consoleLines ?? []).slice(-8).join("\n  ");
    throw new Error(`${description}: not reached within ${timeout} ms; the splash says: ${said}; the console:\n  ${lines}`);
  }
}

const splashSays = (page) => page.evaluate(() =>
  getComputedStyle(document.getElementById("splash")).display !== "none" ? document.getElementById("status").textContent : null);
const gameStarted = (page) => page.evaluate(() => !!window.tinkerlab.firstFrameMs());

async function tapSplash(page) {
  await page.touchscreen.tap(phone.width / 2, phone.height / 2);
}

async function tapObject(page, id) {
  const o = await page.evaluate((i) => window.tinkerlab.object(i), id);
  assert.ok(o.found && o.shown, `${id} is on screen`);
  await page.touchscreen.tap(o.page[0], o.page[1]);
  await page.waitForTimeout(60);
}

async function closeAdCard(page) {
  await page.waitForTimeout(200);
  if (!(await page.evaluate(() => window.tinkerlab.state().adCard))) return;
  const close = await page.evaluate(() => window.tinkerlab.point(3.7, 2.45));
  await page.touchscreen.tap(close.page[0], close.page[1]);
  await waitFor(page, "the ad card closes", () => !window.tinkerlab.state().adCard, 5000);
}

// Every response the page's caches hold, by address (from the site's root, no query), with the
// SHA-256 of its body.
function cachedHashes(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const key of await caches.keys()) {
      const cache = await caches.open(key);
      for (const request of await cache.keys()) {
        const body = await (await cache.match(request)).arrayBuffer();
        const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
        out[request.url.replace(/^\w+:\/\/[^/]+\/|\?.*$/g, "")] = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
      }
    }
    return out;
  });
}

// Whatever the caches hold of the manifest's files is what the build made.
function assertNothingBadKept(cached) {
  for (const [file, hash] of Object.entries(cached))
    if (manifest[file]) assert.equal(hash, manifest[file].sha256, `${file} is kept as the build made it`);
}

before(async () => {
  cpSync(site, servedSite, { recursive: true });
  setFaults([]);
  setRefused([]);
  ({ child: server, url: origin } = await startServer());
  const args = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--autoplay-policy=document-user-activation-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium", headless: true, args });
});

after(async () => {
  await browser?.close();
  server?.removeAllListeners("exit");
  server?.kill();
  rmSync(work, { recursive: true, force: true });
});

// The first download: nothing starts from a wrong answer, the splash says so in the game's words,
// and a tap (or, after a stall, the page itself) asks the server again.
const firstDownloadCases = [
  { fault: "/tinkerlab.data damage 0", says: OFFLINE, why: "its package list damaged, the length unchanged" },
  { fault: "/tinkerlab.data stall", says: STALLED, why: "stalled half-way", retriesItself: true },
  { fault: "/tinkerlab.js html", says: OFFLINE, why: "a sign-in page in place of the program" },
  { fault: "/tinkerlab.wasm cut", says: OFFLINE, why: "the connection cut half-way" },
  { fault: "/build/*.json 404", says: OFFLINE, why: "the build's manifest not found" },
];

for (const c of firstDownloadCases) {
  test(`first download ${c.why}: refused with words for a family, then started once the server is mended`, async () => {
    setFaults([c.fault]);
    const { context, page } = await newPhone();
    try {
      await page.goto(`${origin}/?stall=${stallMs}`);
      await waitFor(page, "the family message", (text) => document.getElementById("status").textContent === text, 15000, c.says);
      assert.equal(await gameStarted(page), false, "the game did not start");
      assert.equal(await page.evaluate(() => !!window.tinkerlabStarted), false, "the program was not run");
      assert.ok(page.consoleLines.some((l) => l.includes("the first download failed")), "the detail is in the console");

      setFaults([]);
      const path = c.fault.split(" ")[0].split("*")[0];
      const asked = () => served().filter((e) => e.path.startsWith(path)).length;
      const before = asked();
      if (!c.retriesItself) await tapSplash(page);
      await waitFor(page, "the first frame", () => !!window.tinkerlab.firstFrameMs(), 30000);
      assert.ok(asked() > before, "the server was asked again");
      await waitFor(page, "the menu", () => (window.tinkerlab.state() || {}).scene === 1, 20000);
      assert.equal(await splashSays(page), null, "the splash has gone");
    } finally {
      await context.close();
    }
  });
}

test("a damaged first download is never kept by the service worker; a mended one is", async () => {
  // The page starts the game from a good download while the worker's script is refused; the worker
  // then installs while the server damages the first package.
  setRefused(["/sw.js"]);
  const { context, page } = await newPhone();
  try {
    await page.goto(`${origin}/?stall=${stallMs}`);
    await waitFor(page, "the first frame", () => !!window.tinkerlab.firstFrameMs(), 30000);
    setFaults(["/tinkerlab.data damage 0"]);
    setRefused([]);
    // Registered afresh; settles as the worker is activated or thrown away.
    const install = () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.register("sw.js");
      const worker = registration.installing || registration.waiting || registration.active;
      if (worker.state === "activated" || worker.state === "redundant") return worker.state;
      return new Promise((ok) => worker.addEventListener("statechange", () => {
        if (worker.state === "activated" || worker.state === "redundant") ok(worker.state);
      }));
    });
    assert.equal(await install(), "redundant", "the worker refused to install with a damaged first package");
    assert.equal((await cachedHashes(page))["tinkerlab.data"], undefined, "the damaged package is not kept");

    setFaults([]);
    assert.equal(await install(), "activated");
    const cached = await cachedHashes(page);
    assert.equal(cached["tinkerlab.data"], manifest["tinkerlab.data"].sha256, `the good first package is kept: ${Object.keys(cached)}`);
    assertNothingBadKept(cached);
  } finally {
    await context.close();
  }
});

// Experiments' packages through the service worker, each answered wrongly in its own way; the
// selection fetches them all in the background. `arrives`: the answer is slow but right.
const packageCases = [
  { name: "03-stick-drone", fault: "html" },
  { name: "04-glass-circuit", fault: "slow 3000", arrives: true },
  { name: "05-cola-fountain", fault: "short" },
  { name: "06-bottle-car", fault: "long" },
  { name: "07-clay-volcano", fault: "damage 12" },  // inside the package's index
  { name: "08-balloon-pump", fault: "stall" },
  { name: "09-lemon-battery", fault: "404" },
  { name: "10-spinner-balloons", fault: "cut" },
];
const experimentOf = (name) => Number(name.slice(0, 2)) - 2;  // experiment n is scene n + 2

test("packages answered wrongly through the service worker: the card says so, nothing is kept, the game plays once mended", async () => {
  setFaults(packageCases.map((c) => `/packages/${c.name}.data ${c.fault}`));
  const { context, page } = await newPhone();
  try {
    // A first visit until the service worker holds the page, then the visit the test watches.
    await page.goto(`${origin}/?stall=${stallMs}`);
    await waitFor(page, "the service worker in charge", () => !!navigator.serviceWorker.controller, 30000);
    await page.reload();
    await waitFor(page, "the menu", () => (window.tinkerlab.state() || {}).scene === 1, 30000);
    if ((await page.evaluate(() => window.tinkerlab.object("privacy").shown))) await tapObject(page, "privacy-ok");
    await tapObject(page, "play");
    await waitFor(page, "the selection", () => (window.tinkerlab.state() || {}).scene === 2, 20000);
    await closeAdCard(page);
    // Left alone, the selection fetches every package one after the other; the slow one takes
    // some 35 s, far longer than the page's "no bytes" rule, and still arrives.
    await waitFor(page, "the background fetches", () => {
      const p = window.tinkerlab.packages();
      return Object.keys(p).length >= 11 && Object.values(p).every((s) => s === "ready" || s === "failed");
    }, 120000);
    const states = await page.evaluate(() => window.tinkerlab.packages());
    for (const c of packageCases) assert.equal(states[c.name], c.arrives ? "ready" : "failed", `${c.name} (${c.fault})`);
    // The pages follow the packages' states at their next frames.
    await page.waitForTimeout(500);
    for (const c of packageCases) {
      const card = await page.evaluate((n) => window.tinkerlab.objectAt(`Carousel/Pages/Experiment${n}/NeedsInternet`), experimentOf(c.name));
      assert.equal(!!card.shown, !c.arrives, `experiment ${experimentOf(c.name)}'s page ${c.arrives ? "plays" : "says it needs the internet"}`);
    }
    const cached = await cachedHashes(page);
    for (const c of packageCases)
      assert.equal(`packages/${c.name}.data` in cached, !!c.arrives, `${c.name} is ${c.arrives ? "" : "not "}kept`);
    assertNothingBadKept(cached);
    assert.ok(!page.consoleLines.some((l) => /json\.exception|not a package/.test(l)), "nothing wrong was unpacked");

    // The server is mended: the same tap brings experiment 1, asked of the server again.
    setFaults([]);
    const mark = served().length;
    await tapObject(page, "page-1/play");
    await waitFor(page, "experiment 1", () => (window.tinkerlab.state() || {}).scene === 3, 30000);
    assert.ok(served().slice(mark).some((e) => e.path.startsWith("/packages/03-stick-drone.data") && e.status === 200),
      "the package was asked for again");
    await closeAdCard(page);

    // The next visit's background fetches bring the rest; all are kept as the build made them.
    await page.reload();
    await waitFor(page, "the menu", () => (window.tinkerlab.state() || {}).scene === 1, 30000);
    await waitFor(page, "every package", () => {
      const p = window.tinkerlab.packages();
      return Object.keys(p).length >= 11 && Object.values(p).every((s) => s === "ready");
    }, 60000);
    const mended = await cachedHashes(page);
    for (const c of packageCases) assert.equal(mended[`packages/${c.name}.data`], manifest[`packages/${c.name}.data`].sha256, c.name);
    assertNothingBadKept(mended);
  } finally {
    await context.close();
  }
});

test("a slow experiment: the loading bar follows the bytes that arrived, then the experiment opens", async () => {
  setFaults(["/packages/04-glass-circuit.data slow 5000"]);
  const { context, page } = await newPhone();
  try {
    await page.goto(`${origin}/?stall=${stallMs}`);
    await waitFor(page, "the menu", () => (window.tinkerlab.state() || {}).scene === 1, 30000);
    if ((await page.evaluate(() => window.tinkerlab.object("privacy").shown))) await tapObject(page, "privacy-ok");
    await tapObject(page, "play");
    await waitFor(page, "the selection", () => (window.tinkerlab.state() || {}).scene === 2, 20000);
    await closeAdCard(page);
    await tapObject(page, "next");
    await page.waitForTimeout(1500);
    await tapObject(page, "page-2/play");
    await waitFor(page, "the loading scene", () => (window.tinkerlab.state() || {}).scene === 0, 10000);
    const full = 3.634295;
    const samples = [];
    for (let i = 0; i < 6; ++i) {
      await page.waitForTimeout(1500);
      const s = await page.evaluate(() => ({
        scene: window.tinkerlab.state().scene,
        bar: (window.tinkerlab.object("bar").size || [0])[0],
        received: window.tinkerlab.sceneReceived(4),
      }));
      if (s.scene !== 0) break;
      samples.push(s);
    }
    assert.ok(samples.length >= 3, `the download took a while: ${JSON.stringify(samples)}`);
    for (const s of samples) assert.ok(s.bar <= full * s.received + 0.05, `the bar is not ahead of the bytes: ${JSON.stringify(s)}`);
    assert.ok(samples[samples.length - 1].bar > samples[0].bar + 0.2, `the bar grows with the download: ${JSON.stringify(samples)}`);
    assert.ok(samples[0].bar < full - 0.5, "not a full bar that waits");
    await waitFor(page, "the glass circuit", () => (window.tinkerlab.state() || {}).scene === 4, 60000);
  } finally {
    await context.close();
  }
});
