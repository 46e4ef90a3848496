// What the page costs its browser tab's main thread in play: headless Chromium plays the built
// page, the laser aimed to and fro (three Left arrows, three Right ones, eight keys a second), and
// the time the renderer's main thread ran in that while is read from the kernel (schedstat), for
// each look and viewport, several times. The target: at most 2 % of one core at any viewport.
//
//   node bench/page_cpu.mjs --page build-web/site --modules build-web/e2e/node_modules
//        [--runs 3] [--cycles 6] [--viewports 1280x900,2560x1440] [--looks smooth,sharp]
//        [--scale 1] [--clock real|fixed|both] [--profile N [--profile-out FILE]] [--chromium PATH]
//
// --clock fixed holds the page's clock at noon as the page test does (a fake clock whose own
// timers the main thread runs too); real holds only the date at noon and leaves the page the
// browser's own timers, as a player's page has them.
// --profile N also records a sampling profile of one more measurement (the first look, viewport
// and clock) and prints the N functions the main thread spent most of its own time in, "(program)"
// being the browser's own work (input, style, paint, the canvas handed to the compositor); the
// profile is kept in FILE for DevTools. The same keys on a bare page that only puts a small
// rectangle into a canvas at the game's pace are measured last: what any page showing a picture
// costs in this browser. The machine is shared: the load average is printed with the figures.
// Exits 1 when a measurement of the game is over the target.
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { loadavg } from "node:os";
import { createRequire } from "node:module";
import { resolve } from "node:path";
import { parseArgs } from "node:util";

import { mainThreadCpu } from "../tests/web/main_thread_cpu.mjs";
import { serveFolder } from "../tests/web/static_server.mjs";

const { values: opts } = parseArgs({
  options: {
    page: { type: "string" },
    modules: { type: "string" },
    chromium: { type: "string" },
    runs: { type: "string", default: "3" },
    cycles: { type: "string", default: "6" },
    viewports: { type: "string", default: "1280x900,2560x1440" },
    looks: { type: "string", default: "smooth,sharp" },
    scale: { type: "string", default: "1" },
    profile: { type: "string", default: "0" },
    clock: { type: "string", default: "both" },
    "profile-out": { type: "string" },
  },
});
for (const name of ["page", "modules"]) {
  if (!opts[name]) {
    console.error(`page_cpu: --${name} is missing`);
    process.exit(2);
  }
}
const { chromium } = createRequire(resolve(opts.modules, "..", "package.json"))("playwright-core");
const runs = Number(opts.runs);
const cycles = Number(opts.cycles);
const viewports = opts.viewports.split(",").map((v) => v.split("x").map(Number));
const looks = opts.looks.split(",");
const profileTop = Number(opts.profile);
const NOON = "2026-12-22T12:00:00.000Z";
const clocks = opts.clock === "both" ? ["real", "fixed"] : [opts.clock];

function findChromium() {
  if (opts.chromium) return opts.chromium;
  if (process.env.KOVRA_CHROMIUM) return process.env.KOVRA_CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"],
    { encoding: "utf8" }).trim();
}

async function intoPlay(page, look) {
  await page.waitForFunction(() => document.body.dataset.state === "running", null,
    { timeout: 20000 });
  await page.selectOption("#picture", look);
  await page.click("#screen");
  await page.waitForFunction(() => window.kovraPage.phase === "title", null, { timeout: 15000 });
  await page.keyboard.press("x");
  await page.waitForFunction(() => window.kovraPage.phase === "question", null, { timeout: 15000 });
  await page.keyboard.press("n");
  await page.waitForFunction(() => window.kovraPage.phase === "play", null, { timeout: 15000 });
  await page.waitForTimeout(1500);
}

// The functions with the most time of their own in a CPU profile, with their share of the whole.
function topFunctions(profile, n) {
  const self = new Map();
  const dt = new Map();
  for (let i = 0; i < profile.samples.length; i++) {
    dt.set(profile.samples[i], (dt.get(profile.samples[i]) || 0) + (profile.timeDeltas[i] || 0));
  }
  let total = 0;
  for (const node of profile.nodes) {
    const us = dt.get(node.id) || 0;
    if (node.callFrame.functionName === "(idle)") continue;
    const f = node.callFrame;
    const key = `${f.functionName || "(anonymous)"} ${f.url.split("/").pop()}:${f.lineNumber + 1}`;
    self.set(key, (self.get(key) || 0) + us);
    total += us;
  }
  const wall = profile.endTime - profile.startTime;
  return [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, n)
    .map(([k, us]) => `  ${(us / 1000).toFixed(1).padStart(7)} ms ${(us / wall * 100).toFixed(2).padStart(5)} %  ${k}`)
    .concat([`  ${(total / 1000).toFixed(1).padStart(7)} ms ${(total / wall * 100).toFixed(2).padStart(5)} %  ` +
      `busy in all, of ${(wall / 1000).toFixed(0)} ms`]);
}

// The same measurement on a bare page: a canvas of the smooth look's size at 1280x900 (640x700
// shown 936 pixels wide) that a 20x20 rectangle is put into at the game's pace (a frame of play
// every 150 ms), and the same keys: what the browser alone costs for a page that shows a picture.
async function bareCanvasCpu(clock) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 },
    timezoneId: "UTC" });
  const page = await context.newPage();
  if (clock === "fixed") await page.clock.setFixedTime(new Date(NOON));
  await page.setContent("<canvas id=c tabindex=0 width=640 height=700 style='width: 936px'></canvas>");
  await page.evaluate(() => {
    const ctx = document.getElementById("c").getContext("2d", { alpha: false });
    const image = new ImageData(640, 350);
    let n = 0;
    const frame = () => {
      n++;
      ctx.putImageData(image, 0, 0, (n * 7) % 600, 100, 20, 20);
      setTimeout(frame, 150);
    };
    frame();
  });
  await page.click("#c");
  await page.waitForTimeout(1000);
  const cpu = await mainThreadCpu(page, cycles);
  await context.close();
  return cpu;
}

const server = await serveFolder(resolve(opts.page));
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
let worst = 0;
let profiled = false;
try {
  console.log(`load average before: ${loadavg().map((l) => l.toFixed(2)).join(" ")}`);
  for (const clock of clocks) {
  for (const look of looks) {
    for (const [width, height] of viewports) {
      const figures = [];
      for (let run = 0; run < runs; run++) {
        const context = await browser.newContext({ viewport: { width, height },
          deviceScaleFactor: Number(opts.scale), timezoneId: "UTC" });
        const page = await context.newPage();
        // The game seeds its ships from the time of day: held at noon, whose game leaves the
        // freighter alive for over a minute, play goes on all along.
        if (clock === "fixed") {
          // The page test's way: the browser's fake clock, whose own timers cost the main
          // thread too.
          await page.clock.setFixedTime(new Date(NOON));
        } else {
          // Only the date held: the page's timers and performance.now() are the browser's own.
          await page.addInitScript((noon) => {
            const RealDate = Date;
            const held = new RealDate(noon).getTime();
            globalThis.Date = class extends RealDate {
              constructor(...args) { super(...(args.length ? args : [held])); }
              static now() { return held; }
            };
          }, NOON);
        }
        await page.goto(url);
        await intoPlay(page, look);
        const profiling = profileTop > 0 && !profiled;
        profiled = true;
        let cdp = null;
        if (profiling) {
          cdp = await context.newCDPSession(page);
          await cdp.send("Profiler.enable");
          await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
          await cdp.send("Profiler.start");
        }
        const cpu = await mainThreadCpu(page, cycles);
        const phase = await page.evaluate(() => window.kovraPage.phase);
        if (phase !== "play") {
          // A game that ended meanwhile measured a screen of another kind: not play.
          console.error(`page_cpu: the game left play (${phase}) while it was measured`);
          process.exitCode = 2;
        }
        if (cdp) {
          const { profile } = await cdp.send("Profiler.stop");
          if (opts["profile-out"]) writeFileSync(opts["profile-out"], JSON.stringify(profile));
          console.log(`profile, ${look} at ${width}x${height} (sampled, the profiler's own cost in):`);
          console.log(topFunctions(profile, profileTop).join("\n"));
        } else {
          figures.push(cpu);
          worst = Math.max(worst, cpu);
        }
        await context.close();
        if (cdp) run--;
      }
      const sorted = [...figures].sort((a, b) => a - b);
      console.log(`${look} ${width}x${height} x${opts.scale}, ${clock} clock: ` +
        `${figures.map((f) => f.toFixed(2)).join(" ")} % (median ${sorted[sorted.length >> 1].toFixed(2)} %)`);
    }
  }
  }
  for (const clock of clocks) {
    const bare = [];
    for (let run = 0; run < runs; run++) bare.push((await bareCanvasCpu(clock)).toFixed(2));
    console.log(`for comparison, a bare canvas page at the game's pace, ${clock} clock: ${bare.join(" ")} %`);
  }
  console.log(`load average after: ${loadavg().map((l) => l.toFixed(2)).join(" ")}`);
} finally {
  await browser.close();
  server.close();
}
console.log(`page main thread CPU in play, worst: ${worst.toFixed(2)} % of one core (target 2 %)`);
if (!process.exitCode && worst > 2) process.exitCode = 1;
