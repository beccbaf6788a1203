// The browser build played in Debian's Chromium as a phone in landscape would: touch taps through
// loading, menu, privacy notice and selection into an experiment, a real piece dragged there, an
// experiment whose package the server refuses, a second visit and an offline replay. What the
// server sent is read from its request log.
// node e2e.mjs [site dir] — screenshots go to build/web/shots/; the figures are printed at the end.
import { spawn } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "../..");
const site = resolve(process.argv[2] ?? join(repo, "build/web/site"));
const shots = join(repo, "build/web/shots");
const phone = { width: 844, height: 390, ratio: 3 };  // a 2532 x 1170 phone held sideways

let server, browser, context, page, cdp, origin;
const figures = {};
const consoleLines = [];
const work = mkdtempSync(join(tmpdir(), "tinkerlab-e2e-"));
const served_site = join(work, "site");  // a copy, so that the test can put a new build in its place
const requestLog = join(work, "requests.jsonl");
const refusals = join(work, "refused.txt");
// Experiment 2's own package: the server refuses it until the test lets it through.
const refusedPackage = "04-glass-circuit";

// What the server has sent so far: one entry per request ({path, status, bytes, head}).
function served() {
  let text = "";
  try { text = readFileSync(requestLog, "utf8"); } catch { return []; }
  return text.split("\n").filter(Boolean).map((l) => JSON.parse(l));
}
const bytesOf = (entries) => entries.reduce((sum, e) => sum + e.bytes + e.head, 0);

function startServer() {
  return new Promise((ok, fail) => {
    const child = spawn("python3", [join(repo, "web/serve.py"), served_site, "--port", "0", "--log", requestLog,
      "--refuse-from", refusals], { stdio: ["ignore", "pipe", "inherit"] });
    child.on("error", fail);
    child.on("exit", (code) => fail(new Error(`the web server stopped (exit ${code})`)));
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (text) => {
      const m = /serving (http:\/\/\S+)/.exec(text);
      if (m) ok({ child, url: m[1] });
    });
  });
}

// A frame or two of the game at 60 Hz, for input to be taken in.
const frames = (n = 3) => page.waitForTimeout(n * 20);

async function waitState(description, predicate, timeout = 20000) {
  try {
    await page.waitForFunction(predicate, null, { timeout, polling: 50 });
  } catch (e) {
    const state = await page.evaluate(() => window.tinkerlab.state()).catch(() => null);
    const shown = await page.evaluate(() => getComputedStyle(splash).display !== "none" && document.getElementById("status").textContent).catch(() => null);
    throw new Error(`${description}: not reached within ${timeout} ms; game state ` +
      JSON.stringify(state && { scene: state.scene, adCard: state.adCard }) + (shown ? `; the page says: ${shown}` : ""));
  }
}

const state = () => page.evaluate(() => window.tinkerlab.state());
const object = (id) => page.evaluate((i) => window.tinkerlab.object(i), id);
const point = (x, y) => page.evaluate(([a, b]) => window.tinkerlab.point(a, b), [x, y]);

const objectAt = (path) => page.evaluate((p) => window.tinkerlab.objectAt(p), path);
const packages = () => page.evaluate(() => window.tinkerlab.packages());

async function tapObject(id) {
  const o = await object(id);
  assert.ok(o.found && o.shown, `${id} is on screen`);
  await page.touchscreen.tap(o.page[0], o.page[1]);
  await frames();
}

// Pages the selection's carousel with its arrows until experiment n's page is in view.
async function showPage(n) {
  for (let i = 0; i < 12; ++i) {
    const play = await object(`page-${n}/play`);
    if (Math.abs(play.world[0] - 3.2) < 0.1) return;
    await tapObject(play.world[0] > 3.2 ? "next" : "prev");
    await frames(40);
  }
  assert.fail(`experiment ${n}'s page did not come into view`);
}

// The "needs the internet once" card on experiment n's page of the selection.
const needsInternet = (n) => objectAt(`Carousel/Pages/Experiment${n}/NeedsInternet`);

// The house ad's full-screen card comes between scenes; its close button is at the card's corner.
async function closeAdCard() {
  await frames(10);
  if (!(await state()).adCard) return false;
  const close = await point(3.7, 2.45);
  await page.touchscreen.tap(close.page[0], close.page[1]);
  await waitState("the ad card closes", () => !window.tinkerlab.state().adCard, 5000);
  return true;
}

// Every sound context of the page, suspended as a browser does before the page may play sound.
async function holdSound() {
  await page.evaluate(() => Promise.all(Object.values(AL.contexts).map((c) => c.audioCtx.suspend())));
  assert.equal(await page.evaluate(() => window.tinkerlab.audio()), "suspended");
}

const shot = (name) => page.screenshot({ path: join(shots, name) });

async function touch(type, at) {
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: at ? [{ x: at[0], y: at[1], id: 1 }] : [] });
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  writeFileSync(refusals, `/packages/${refusedPackage}.data\n`);
  cpSync(site, served_site, { recursive: true });
  ({ child: server, url: origin } = await startServer());
  const args = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run",
    // As on a phone: no sound before the first gesture.
    "--autoplay-policy=document-user-activation-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium", headless: true, args });
  context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.ratio, isMobile: true, hasTouch: true,
  });
  page = await context.newPage();
  page.on("pageerror", (e) => console.error("page error:", e.message));
  page.on("console", (m) => consoleLines.push(m.text()));
  cdp = await context.newCDPSession(page);
});

after(async () => {
  await browser?.close();
  server?.removeAllListeners("exit");
  server?.kill();
  rmSync(work, { recursive: true, force: true });
  const rows = Object.entries(figures).map(([k, v]) => `  ${k}: ${v}`);
  if (rows.length) console.log(`figures:\n${rows.join("\n")}\nscreenshots: ${shots}`);
});

// Each path (without its query) whose body the server sent more than once in `entries`.
function sentTwice(entries) {
  const seen = new Map();
  for (const e of entries.filter((x) => x.status === 200)) {
    const p = e.path.split("?")[0];
    seen.set(p, (seen.get(p) ?? 0) + 1);
  }
  return [...seen].filter(([, n]) => n > 1).map(([p]) => p);
}

// The canvas's drawing buffer: the CSS size times the density the game reports, which is the
// budget's (`density` when given) or, after a slow device's step down, three quarters of it.
async function assertBudgetedCanvas(density) {
  const [size, got] = await page.evaluate(() => [window.tinkerlab.canvasSize(), window.tinkerlab.pixelDensity()]);
  if (density !== undefined) assert.equal(got, density);
  assert.ok(got === 2 || got === 1.5, `density ${got}`);
  assert.deepEqual(size, [Math.round(phone.width * got), Math.round(phone.height * got)]);
}

const kb = (bytes) => `${bytes} bytes (${(bytes / 1e6).toFixed(2)} MB)`;

test("first visit: loading, the menu and its privacy notice, nothing fetched twice", async () => {
  await page.goto(origin + "/");
  await waitState("the first frame", () => !!window.tinkerlab.firstFrameMs(), 30000);
  figures["time to first frame, first visit"] = `${Math.round(await page.evaluate(() => window.tinkerlab.firstFrameMs()))} ms`;

  // The phone's density up to the pixel budget (density 2, about 2 MP), stretched over the screen.
  await assertBudgetedCanvas(2);
  assert.equal((await state()).scene, 0);
  await shot("01-loading.png");
  // Headless Chromium lets a page start sound at once; a phone's browser holds it until a gesture.
  await holdSound();

  await waitState("the menu", () => window.tinkerlab.state().scene === 1);
  await frames(20);
  assert.ok((await object("privacy")).shown, "the privacy notice greets a first visit");
  await shot("02-menu-privacy.png");

  // The service worker has taken the page, and keeping its files cost no second download.
  await waitState("the service worker in charge", () => !!navigator.serviceWorker.controller, 20000);
  const firstVisit = served();
  figures["first visit until the menu is interactive, service worker included"] = kb(bytesOf(firstVisit));
  for (const f of ["/", "/tinkerlab.js", "/tinkerlab.wasm", "/tinkerlab.data", "/sw.js"])
    assert.ok(firstVisit.some((e) => e.path === f && e.status === 200), `${f} was fetched`);
  assert.deepEqual(sentTwice(firstVisit), [], "no file was sent twice");
  assert.ok(!firstVisit.some((e) => e.path.startsWith("/packages/")), "no experiment's package before the menu");
  // 1.3 MB since the game speaks seven languages (their text tables and the font's Cyrillic ride in
  // the first download) and the carousel shows every experiment's own apparatus.
  assert.ok(bytesOf(firstVisit) <= 1.3e6, `the first download stays within 1.3 MB compressed: ${bytesOf(firstVisit)} bytes`);

  await tapObject("privacy-read");
  await waitState("the privacy policy", () => window.tinkerlab.object("policy").shown, 5000);
  await waitState("sound unlocked by the first touch", () => window.tinkerlab.audio() === "running", 5000);
  // Any later touch unlocks it too (the browser may hold sound again after the page was away).
  await holdSound();
  await tapObject("policy-close");
  await waitState("the policy closes", () => !window.tinkerlab.object("policy").shown, 5000);
  await waitState("sound unlocked by a later touch", () => window.tinkerlab.audio() === "running", 5000);

  await tapObject("privacy-ok");
  await waitState("the notice closes", () => !window.tinkerlab.object("privacy").shown, 5000);
  assert.equal((await state()).settings.PRIVACY, 1);
  assert.match(await page.evaluate(() => localStorage.getItem("tinkerlab.settings")), /^PRIVACY=1$/m);

  // The browser's back action is the game's back key: on the menu it asks whether to leave.
  await page.evaluate(() => history.back());
  await waitState("the exit panel", () => window.tinkerlab.object("exit").shown, 5000);
  // A mouse click works as well as a tap.
  const no = await object("exit-no");
  await page.mouse.click(no.page[0], no.page[1]);
  await waitState("the exit panel closes", () => !window.tinkerlab.object("exit").shown, 5000);
  await shot("03-menu.png");

  // The seeded source draws what the desktop build's table test pins (tests/platform/seeded_random_test.cpp),
  // so a seed plays the same race in both.
  const draws = await page.evaluate(() => [window.tinkerlab.random(12345, 8), window.tinkerlab.random(0, 8)]);
  assert.deepEqual(draws.map((d) => d.draws), [[639, 603, 183, 347, 468, 550, 221, 782], [422, 73, 854, 488, 253, 139, 621, 737]]);
});

test("selection: every package fetched in the background; a refused one's page says it needs the internet, until it comes", async () => {
  await tapObject("play");
  await waitState("the selection scene", () => window.tinkerlab.state().scene === 2);
  if (await closeAdCard()) figures["ad card on the way to the selection"] = "closed by its button";
  await frames(30);
  await shot("04-selection.png");

  // Left alone, the selection fetches every experiment's package, one after the other.
  await waitState("the background fetches", () => {
    const p = window.tinkerlab.packages();
    return Object.keys(p).length > 0 && Object.values(p).every((s) => s === "ready" || s === "failed");
  }, 60000);
  const states = await packages();
  for (const [name, s] of Object.entries(states)) assert.equal(s, name === refusedPackage ? "failed" : "ready", name);
  assert.ok(Object.keys(states).length >= 10, `a package for each experiment: ${Object.keys(states)}`);
  assert.deepEqual(sentTwice(served()), [], "no file was sent twice");

  assert.equal((await needsInternet(1)).found, false, "experiment 1's page needs nothing");
  await showPage(2);
  assert.ok((await needsInternet(2)).shown, "experiment 2's page says it needs the internet");

  // Chosen anyway: the loading scene tries again, the server refuses again, back to the page.
  await tapObject("page-2/play");
  await waitState("the loading scene", () => window.tinkerlab.state().scene === 0, 5000);
  await waitState("back in the selection", () => window.tinkerlab.state().scene === 2, 30000);
  await closeAdCard();
  await frames(30);
  assert.equal(await page.evaluate(() => window.tinkerlab.scenePackages(4)), "failed");
  assert.ok((await needsInternet(2)).shown, "experiment 2's page still says so");
  assert.ok(Math.abs((await object("page-2/play")).world[0] - 3.2) < 0.1, "on experiment 2's page");
  await shot("05-needs-internet.png");

  // The network is back: the same tap brings the package and the experiment.
  writeFileSync(refusals, "");
  await tapObject("page-2/play");
  await waitState("experiment 2", () => window.tinkerlab.state().scene === 4, 30000);
  await closeAdCard();
  assert.equal(await page.evaluate(() => window.tinkerlab.scenePackages(4)), "ready");
  figures["whole game: first visit and every experiment's package"] = kb(bytesOf(served()));
  const back = await point(-6.7, 4.2);
  await page.touchscreen.tap(back.page[0], back.page[1]);
  await waitState("the selection again", () => window.tinkerlab.state().scene === 2, 10000);
  await closeAdCard();
  await frames(30);
  assert.ok(!(await needsInternet(2)).shown, "the card has gone");
  await showPage(1);
});

test("stick drone: a stick dragged by a finger onto the frame, held, then placed", async () => {
  await tapObject("page-1/play");
  await waitState("the first experiment", () => window.tinkerlab.state().scene === 3, 30000);
  await closeAdCard();
  await frames(30);
  await shot("06-experiment.png");

  // The character's introduction comes first: the step buttons show after it, some 16 s in.
  await waitState("the first step button", () => window.tinkerlab.object("btn-0").shown, 40000);
  await frames(30);
  await tapObject("btn-0");
  await waitState("the sticks on the table", () => window.tinkerlab.object("stick-0").touchable, 10000);
  await frames(10);

  const stick = await object("stick-0");
  const from = stick.world, to = [0, -2.3], steps = 12;
  await touch("touchStart", stick.page);
  await frames();
  for (let i = 1; i <= steps; ++i) {
    const w = [from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps];
    await touch("touchMove", (await point(...w)).page);
    await frames(1);
    if (i === steps / 2) {
      await frames(3);
      const held = await object("stick-0");
      const moved = Math.hypot(held.world[0] - from[0], held.world[1] - from[1]);
      const offFinger = Math.hypot(held.world[0] - w[0], held.world[1] - w[1]);
      assert.ok(moved > 1, `the stick moved with the finger: ${moved.toFixed(2)} units`);
      assert.ok(offFinger < 0.5, `the stick is under the finger: ${offFinger.toFixed(2)} units away`);
      await shot("07-drag.png");
    }
  }
  await frames();
  const pointer = (await state()).pointer;
  assert.ok(pointer.held, "the finger holds the pointer");
  assert.ok(Math.abs(pointer.world[0] - to[0]) < 0.05 && Math.abs(pointer.world[1] - to[1]) < 0.05,
    `the pointer is under the finger: ${pointer.world} vs ${to}`);
  await touch("touchEnd");
  await waitState("the stick placed on the frame", () =>
    !window.tinkerlab.object("stick-0").shown && window.tinkerlab.object("mounted-0").shown, 5000);
  assert.equal((await state()).pointer.held, false);
  assert.notDeepEqual(readFileSync(join(shots, "07-drag.png")), readFileSync(join(shots, "06-experiment.png")),
    "the held stick shows in the drag's picture");

  // Every picture and sound the scenes named was packed and loads in the browser.
  // (The server's refusals of experiment 2's package were the test's own doing.)
  const faults = consoleLines.filter((l) => /missing picture|cannot load clip|OpenAL error|no sound device|refused/.test(l))
    .filter((l) => !/status of 503 \(refused\)/.test(l) && !l.includes(`package ${refusedPackage} could not be fetched`));
  assert.deepEqual(faults, []);

  // The page's frame figures, the same as the desktop program's --stats, over this whole visit.
  const stats = await page.evaluate(() => window.tinkerlab.stats());
  assert.ok(stats.frames > 0 && stats.drawnFrames > 0 && stats.drawCalls.mean > 0, JSON.stringify(stats));
  assert.ok(stats.overdraw.worst <= 2.0, `overdraw at most 2.0: ${stats.overdraw.worst}`);
  assert.ok(stats.textureBytes > 0 && stats.textureBytesPeak <= 16e6, `picture memory at most 16 MB: ${stats.textureBytesPeak}`);
  figures["browser frames up to the stick drone"] = `${stats.frames} frames, update ${stats.updateMs.mean.toFixed(2)} ms ` +
    `(worst ${stats.updateMs.worst.toFixed(1)}), render ${stats.renderMs.mean.toFixed(2)} ms, ${stats.drawCalls.mean.toFixed(1)} draw calls, ` +
    `overdraw worst ${stats.overdraw.worst.toFixed(2)}, pictures ${(stats.textureBytesPeak / 1e6).toFixed(1)} MB at most, ` +
    `${stats.liveObjectsPeak} live objects at most`;
});

test("held upright, the page asks to turn the device", async () => {
  await page.setViewportSize({ width: phone.height, height: phone.width });
  await frames(10);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "flex");
  await shot("08-portrait.png");
  await page.setViewportSize({ width: phone.width, height: phone.height });
  await frames(10);
  await assertBudgetedCanvas();
});

test("second visit: nothing sent but the check for a new build; every experiment kept for offline play", async () => {
  const mark = served().length;
  await page.reload();
  await waitState("the first frame, second visit", () => !!window.tinkerlab.firstFrameMs(), 30000);
  figures["time to first frame, second visit"] = `${Math.round(await page.evaluate(() => window.tinkerlab.firstFrameMs()))} ms`;
  await waitState("the menu", () => window.tinkerlab.state().scene === 1);
  for (let i = 0; i < 100 && !served().slice(mark).some((e) => e.path === "/sw.js"); ++i) await page.waitForTimeout(100);
  await frames(30);
  const second = served().slice(mark);
  figures["second visit"] = `${bytesOf(second)} bytes: ${second.map((e) => `${e.path} ${e.status}`).join(", ")}`;
  assert.ok(second.some((e) => e.path === "/sw.js"), "the browser asked whether there is a new build");
  assert.deepEqual(second.filter((e) => e.path !== "/sw.js"), [], "nothing else was asked for");
  assert.ok(bytesOf(second) < 10000, `a second visit sends under 10 KB: ${bytesOf(second)} bytes`);

  // The worker's cache holds every experiment's package, the once refused one too.
  const lists = await page.evaluate(async () => {
    const list = JSON.parse(new TextDecoder().decode(FS.readFile("/packages.json")));
    const missing = [];
    for (const p of Object.values(list.packages)) if (!(await caches.match(p.url))) missing.push(p.url);
    return { count: Object.keys(list.packages).length, missing };
  });
  assert.ok(lists.count >= 10, `packages listed: ${lists.count}`);
  assert.deepEqual(lists.missing, [], "every package is kept for offline play");
});

test("a new build: picked up on the next visit, fetching only what changed", async () => {
  // The next build changes the page alone: a new worker with a new cache name and page hash.
  const sw = readFileSync(join(served_site, "sw.js"), "utf8");
  const oldCache = /const CACHE = "([^"]+)"/.exec(sw)[1];
  const newCache = oldCache + "-next";
  const indexHash = /\["index\.html", "([0-9a-f]+)"\]/.exec(sw)[1];
  writeFileSync(join(served_site, "index.html"),
    readFileSync(join(served_site, "index.html"), "utf8").replace("<head>", '<head>\n<meta name="build" content="next">'));
  writeFileSync(join(served_site, "sw.js"), sw.replace(oldCache, newCache).replaceAll(indexHash, "0".repeat(16)));

  const mark = served().length;
  await page.reload();
  await waitState("the first frame", () => !!window.tinkerlab.firstFrameMs(), 30000);
  // The new worker installs, takes over and drops the old cache.
  const cacheNames = () => page.evaluate(() => caches.keys());
  // Installing copies every unchanged file into the new cache before it takes over: a minute at most.
  for (let i = 0; i < 600 && (await cacheNames()).join() !== newCache; ++i) await page.waitForTimeout(100);
  assert.deepEqual(await cacheNames(), [newCache], "the new build's cache replaced the old one");
  // The page's check brings the new worker's script, which is then registered at an address of
  // its own (the new cache's name in the query); nothing else but the changed page travels.
  const update = served().slice(mark).filter((e) => e.status === 200)
    .map((e) => e.path.replace(/^\/sw\.js\?build=.+$/, "/sw.js?build=")).sort();
  figures["a new build of the page alone"] = `${bytesOf(served().slice(mark))} bytes: ` +
    served().slice(mark).map((e) => `${e.path} ${e.status}`).join(", ");
  assert.deepEqual(update, ["/", "/index.html", "/sw.js", "/sw.js?build="], "only the changed files were fetched");
  // The packages came over from the old cache.
  const kept = await page.evaluate(async (name) => {
    const cache = await caches.open(name);
    return (await cache.keys()).filter((r) => r.url.includes("/packages/")).length;
  }, newCache);
  assert.ok(kept >= 10, `packages in the new cache: ${kept}`);

  await page.reload();
  await waitState("the first frame of the new build", () => !!window.tinkerlab.firstFrameMs(), 30000);
  assert.equal(await page.evaluate(() => document.querySelector('meta[name="build"]')?.content), "next");
});

test("offline: served by the service worker, settings kept; leaving shows the closing page", async () => {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.reload();
  await waitState("the first frame offline", () => !!window.tinkerlab.firstFrameMs(), 30000);
  figures["time to first frame, offline from the cache"] = `${Math.round(await page.evaluate(() => window.tinkerlab.firstFrameMs()))} ms`;
  assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), "the service worker serves the page");
  await waitState("the menu", () => window.tinkerlab.state().scene === 1);
  await frames(20);
  assert.equal((await object("privacy")).shown, false, "the stored consent survives the reload");

  await page.evaluate(() => history.back());
  await waitState("the exit panel", () => window.tinkerlab.object("exit").shown, 5000);
  const leaving = page.waitForURL(/closed\.html$/, { timeout: 10000 });
  await tapObject("exit-yes");
  await leaving;
  await shot("09-closed.png");
});
