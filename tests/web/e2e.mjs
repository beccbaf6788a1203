// The browser build played in Debian's Chromium as a phone in landscape would: touch taps through
// loading, menu, privacy notice and selection into an experiment, a drag there, offline replay.
// node e2e.mjs [site dir] — screenshots go to build/web/shots/; the figures are printed at the end.
import { spawn } from "node:child_process";
import { mkdirSync } from "node:fs";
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

function startServer() {
  return new Promise((ok, fail) => {
    const child = spawn("python3", [join(repo, "web/serve.py"), site, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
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

async function tapObject(id) {
  const o = await object(id);
  assert.ok(o.found && o.shown, `${id} is on screen`);
  await page.touchscreen.tap(o.page[0], o.page[1]);
  await frames();
}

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
  const rows = Object.entries(figures).map(([k, v]) => `  ${k}: ${v}`);
  if (rows.length) console.log(`figures:\n${rows.join("\n")}\nscreenshots: ${shots}`);
});

test("first visit: loading, menu and privacy notice, selection, an experiment with a drag", async () => {
  await page.goto(origin + "/");
  await waitState("the first frame", () => !!window.tinkerlab.firstFrameMs(), 30000);
  figures["time to first frame, first visit"] = `${Math.round(await page.evaluate(() => window.tinkerlab.firstFrameMs()))} ms`;
  const sizes = await page.evaluate(() =>
    performance.getEntriesByType("resource").filter((r) => /tinkerlab\.(js|wasm|data)$/.test(r.name))
      .map((r) => [r.name.split("/").pop(), r.transferSize, r.decodedBodySize]));
  for (const [name, transfer, body] of sizes) figures[`${name} (transferred / raw)`] = `${transfer} / ${body} bytes`;
  // A phone's first visit fetches all of it before the first frame.
  const transferred = sizes.reduce((sum, [, t]) => sum + t, 0);
  figures["first download, transferred"] = `${transferred} bytes`;
  assert.equal(sizes.length, 3, "wasm, js and data were fetched");
  assert.ok(transferred < 3e6, `the first download stays under 3 MB compressed: ${transferred} bytes`);

  // Sharp at any pixel ratio: one drawable pixel per device pixel.
  assert.deepEqual(await page.evaluate(() => window.tinkerlab.canvasSize()), [phone.width * phone.ratio, phone.height * phone.ratio]);
  assert.equal((await state()).scene, 0);
  await shot("01-loading.png");
  // Headless Chromium lets a page start sound at once; a phone's browser holds it until a gesture.
  await holdSound();

  await waitState("the menu", () => window.tinkerlab.state().scene === 1);
  await frames(20);
  assert.ok((await object("privacy")).shown, "the privacy notice greets a first visit");
  await shot("02-menu-privacy.png");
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

  await tapObject("play");
  await waitState("the selection scene", () => window.tinkerlab.state().scene === 2);
  if (await closeAdCard()) figures["ad card on the way to the selection"] = "closed by its button";
  await frames(30);
  await shot("04-selection.png");

  await tapObject("page-1-play");
  await waitState("the first experiment", () => window.tinkerlab.state().scene === 3);
  await closeAdCard();
  await frames(30);
  await shot("05-experiment.png");

  // One finger dragged across the table: the game's pointer follows it in world units.
  const from = [-4, 0], to = [3, -1.5], steps = 12;
  const start = await point(...from);
  await touch("touchStart", start.page);
  await frames();
  for (let i = 1; i <= steps; ++i) {
    const w = [from[0] + ((to[0] - from[0]) * i) / steps, from[1] + ((to[1] - from[1]) * i) / steps];
    const p = await point(...w);
    await touch("touchMove", p.page);
    await frames(1);
    if (i === steps / 2) await shot("06-drag.png");
  }
  await frames();
  const held = (await state()).pointer;
  assert.ok(held.held, "the finger holds the pointer");
  assert.ok(Math.abs(held.world[0] - to[0]) < 0.05 && Math.abs(held.world[1] - to[1]) < 0.05,
    `the pointer is under the finger: ${held.world} vs ${to}`);
  await touch("touchEnd");
  await frames();
  assert.equal((await state()).pointer.held, false);

  // Every picture and sound the scenes named was packed and loads in the browser.
  const faults = consoleLines.filter((l) => /missing picture|cannot load clip|OpenAL error|no sound device|refused/.test(l));
  assert.deepEqual(faults, []);
});

test("held upright, the page asks to turn the device", async () => {
  await page.setViewportSize({ width: phone.height, height: phone.width });
  await frames(10);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "flex");
  await shot("07-portrait.png");
  await page.setViewportSize({ width: phone.width, height: phone.height });
  await frames(10);
  assert.deepEqual(await page.evaluate(() => window.tinkerlab.canvasSize()), [phone.width * phone.ratio, phone.height * phone.ratio]);
});

test("second visit offline: served by the service worker, settings kept; leaving shows the closing page", async () => {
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
  await shot("08-closed.png");
});
