// Frames a second in headless Chromium (software WebGL): the game against a bare page that only
// clears a full-screen WebGL canvas of the same size every frame, run in turn in one browser
// session, as a phone held sideways (844 x 390 CSS pixels) at pixel ratio 3 and 1, with the CPU
// at full speed and slowed 4x by the browser's own throttling. Also the first frame of a first
// and of a later visit. Prints one table; nothing is asserted (a benchmark, not a test).
//
// node bench/browser_frames.mjs [site dir] [--seconds S] [--runs N] [--only menu|drone]
//   site dir   the web build (default build/web/site; make it with scripts/web --build-only)
//   --seconds  length of each measured stretch (default 6)
//   --runs     bare/game alternations per setting; the figures are their medians (default 2)
// Needs the npm package playwright-core (tests/web/node_modules, installed by scripts/test).
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "..");
const { chromium } = createRequire(join(repo, "tests/web/package.json"))("playwright-core");

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  if (i < 0) return fallback;
  const value = argv[i + 1];
  argv.splice(i, 2);
  return value;
};
const seconds = Number(option("--seconds", 6));
const runs = Number(option("--runs", 2));
const only = option("--only", "");
const site = resolve(argv[0] ?? join(repo, "build/web/site"));
const phone = { width: 844, height: 390 };

// The page a frame costs nothing on: one full-screen WebGL canvas at the device's pixel ratio,
// cleared every animation frame (alpha off, as the game's).
const barePage = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{position:fixed;inset:0;width:100%;height:100%}</style>
<canvas id="c"></canvas><script>
const c = document.getElementById("c");
c.width = Math.round(innerWidth * devicePixelRatio);
c.height = Math.round(innerHeight * devicePixelRatio);
const gl = c.getContext("webgl", {alpha: false, antialias: false, depth: false});
let n = 0;
(function frame() { gl.clearColor(0.99, 0.94, 0.84 - (n++ % 2) * 0.01, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); })();
window.firstFrame = performance.now();
</script>`;

function startServer() {
  return new Promise((ok, fail) => {
    const child = spawn("python3", [join(repo, "web/serve.py"), site, "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
    child.on("error", fail);
    child.stdout.setEncoding("utf8");
    child.stdout.on("data", (text) => {
      const m = /serving (http:\/\/\S+)/.exec(text);
      if (m) ok({ child, url: m[1] });
    });
  });
}

// Intervals between the page's animation frames over `s` seconds, measured in the page.
const measure = (page, s) => page.evaluate((ms) => new Promise((done) => {
  const intervals = [];
  let last = performance.now();
  const end = last + ms;
  function frame(now) {
    intervals.push(now - last);
    last = now;
    if (now < end) requestAnimationFrame(frame); else done(intervals);
  }
  requestAnimationFrame(frame);
}), s * 1000);

function figures(intervals) {
  const sorted = [...intervals].sort((a, b) => a - b);
  const total = intervals.reduce((a, b) => a + b, 0);
  const p95 = sorted[Math.min(sorted.length - 1, Math.ceil(0.95 * sorted.length) - 1)];
  return { fps: (1000 * intervals.length) / total, p95 };
}
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

async function waitFor(page, what, predicate, timeout = 40000) {
  try {
    await page.waitForFunction(predicate, null, { timeout, polling: 50 });
  } catch {
    throw new Error(`${what}: not reached within ${timeout} ms`);
  }
}

async function tap(page, id) {
  const o = await page.evaluate((i) => window.tinkerlab.object(i), id);
  if (!o || !o.found || !o.shown) throw new Error(`${id} is not on screen`);
  await page.touchscreen.tap(o.page[0], o.page[1]);
  await page.waitForTimeout(80);
}

async function closeAdCard(page) {
  await page.waitForTimeout(200);
  if (!(await page.evaluate(() => window.tinkerlab.state().adCard))) return;
  const close = await page.evaluate(() => window.tinkerlab.point(3.7, 2.45));
  await page.touchscreen.tap(close.page[0], close.page[1]);
  await waitFor(page, "the ad card closes", () => !window.tinkerlab.state().adCard, 5000);
}

// The game's menu, the privacy notice answered; then, for "drone", the stick drone with its
// first step's sticks on the table.
async function openGame(page, origin, where) {
  await page.goto(origin + "/");
  await waitFor(page, "the menu", () => window.tinkerlab.state() && window.tinkerlab.state().scene === 1);
  if ((await page.evaluate(() => window.tinkerlab.object("privacy"))).shown) {
    await tap(page, "privacy-ok");
    await waitFor(page, "the notice closes", () => !window.tinkerlab.object("privacy").shown, 5000);
  }
  if (where !== "drone") return;
  await tap(page, "play");
  await waitFor(page, "the selection", () => window.tinkerlab.state().scene === 2);
  await closeAdCard(page);
  await page.waitForTimeout(500);
  await tap(page, "page-1/play");
  await waitFor(page, "the stick drone", () => window.tinkerlab.state().scene === 3);
  await closeAdCard(page);
  await waitFor(page, "the first step button", () => window.tinkerlab.object("btn-0").shown);
  await tap(page, "btn-0");
  await page.waitForTimeout(1500);
}

const { child: server, url: origin } = await startServer();
const args = ["--disable-gpu", "--enable-unsafe-swiftshader", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--no-first-run"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium", headless: true, args });
const rows = [];
try {
  for (const ratio of [3, 1]) {
    const context = await browser.newContext({
      viewport: phone, deviceScaleFactor: ratio, isMobile: true, hasTouch: true,
    });
    await context.route(origin + "/bare.html", (route) => route.fulfill({ contentType: "text/html", body: barePage }));

    // First frames: a first visit in this fresh context, then a later one (the cache and worker warm).
    if (ratio === 3 && !only) {
      const page = await context.newPage();
      await page.goto(origin + "/");
      await waitFor(page, "the first frame", () => !!window.tinkerlab.firstFrameMs());
      const first = await page.evaluate(() => window.tinkerlab.firstFrameMs());
      await page.waitForTimeout(3000);  // the worker installs
      const later = [];
      for (let i = 0; i < 3; ++i) {
        await page.reload();
        await waitFor(page, "the first frame", () => !!window.tinkerlab.firstFrameMs());
        later.push(await page.evaluate(() => window.tinkerlab.firstFrameMs()));
      }
      await page.close();
      const bare = await context.newPage();
      await bare.goto(origin + "/bare.html");
      const bareFirst = await bare.evaluate(() => window.firstFrame);
      await bare.close();
      rows.push(["first frame, first visit (ms)", bareFirst.toFixed(0), first.toFixed(0), (first / bareFirst).toFixed(1)]);
      rows.push(["first frame, later visit (ms, median of 3)", "", median(later).toFixed(0), ""]);
    }

    for (const cpu of [1, 4]) {
      for (const where of only ? [only] : ["menu", "drone"]) {
        const bare = [], game = [];
        let density = 0;
        for (let run = 0; run < runs; ++run) {
          const b = await context.newPage();
          await b.goto(origin + "/bare.html");
          const bcdp = await context.newCDPSession(b);
          await bcdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
          await b.waitForTimeout(500);
          bare.push(figures(await measure(b, seconds)));
          await b.close();

          const g = await context.newPage();
          await openGame(g, origin, where);
          const gcdp = await context.newCDPSession(g);
          await gcdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
          await g.waitForTimeout(500);
          game.push(figures(await measure(g, seconds)));
          density = await g.evaluate(() => window.tinkerlab.pixelDensity && window.tinkerlab.pixelDensity());
          await g.close();
        }
        const bf = median(bare.map((f) => f.fps)), gf = median(game.map((f) => f.fps));
        const bp = median(bare.map((f) => f.p95)), gp = median(game.map((f) => f.p95));
        const name = `${where}, ratio ${ratio}${cpu > 1 ? `, CPU ${cpu}x slower` : ""}`;
        rows.push([`${name}: frames a second`, bf.toFixed(1), gf.toFixed(1), (gf / bf).toFixed(2)]);
        rows.push([`${name}: p95 frame (ms); drawn at density ${density || "?"}`, bp.toFixed(1), gp.toFixed(1),
          `+${((gp - bp) / (1000 / 60)).toFixed(2)} frames`]);
      }
    }
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}

const widths = [0, 1, 2, 3].map((c) => Math.max(...[["figure", "bare canvas", "Tinker Lab", "ratio"], ...rows].map((r) => String(r[c]).length)));
const line = (r) => "| " + r.map((x, c) => String(x).padEnd(widths[c])).join(" | ") + " |";
console.log(line(["figure", "bare canvas", "Tinker Lab", "ratio"]));
console.log("|" + widths.map((w) => "-".repeat(w + 2)).join("|") + "|");
rows.forEach((r) => console.log(line(r)));
