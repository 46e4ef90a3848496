// The browser page played end to end in headless Chromium: the title and the briefing question
// drawn as the headless runner draws them, a few seconds of play (Left arrows, Ctrl+Left, Space, a
// warp), the panel's colours at its known places, the crosshair following the keys, quitting with
// Q and the score screen's texts; the whole picture within the page whatever is open under it; the
// page installed and offline, its zip for game sites, and the on-screen controls of touch devices.
//
//   node page_test.mjs --page DIR --modules DIR --refs DIR --start HH:MM:SS.CC [--chromium PATH]
//                      [--runner KOVRA-RUN] [--zip ZIP] [--part NAME,...]
//
// DIR of --page is the built page (build-web/), --modules the node_modules folder that holds
// playwright-core, --refs the runner's screens for a game started at the time of day --start:
// title.pgm, question.pgm, score.pgm (a quit without kills) and frames/N.pgm, the end of each of
// the first frames of play without keys.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { parseArgs } from "node:util";

import { mainThreadCpu } from "./main_thread_cpu.mjs";
import { offlineBuild, stampedWorker, workerName } from "./offline_files.mjs";
import { serveFolder } from "./static_server.mjs";

const { values: opts } = parseArgs({
  options: {
    page: { type: "string" },
    modules: { type: "string" },
    refs: { type: "string" },
    chromium: { type: "string" },
    start: { type: "string" },
    runner: { type: "string" },
    zip: { type: "string" },
    // Only these parts of the test (comma-separated names), for one working on one of them.
    part: { type: "string" },
  },
});
const parts = opts.part ? new Set(opts.part.split(",")) : null;
const wanted = (name) => parts === null || parts.has(name);
for (const name of ["page", "modules", "refs", "start"]) {
  if (!opts[name]) throw new Error(`--${name} is missing`);
}
const { chromium } = createRequire(resolve(opts.modules, "..", "package.json"))("playwright-core");

// The browser installed on this machine: a setting, or the one found on PATH.
function findChromium() {
  if (opts.chromium) return opts.chromium;
  if (process.env.KOVRA_CHROMIUM) return process.env.KOVRA_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or set KOVRA_CHROMIUM)");
}

// The adapter's sixteen colours, by index.
const PALETTE = [
  "000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
  "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff",
];
// The same dimmed, as a picture held paused shows them: each channel halved.
const DIM_PALETTE = PALETTE.map((hex) =>
  ((parseInt(hex, 16) >> 1) & 0x7f7f7f).toString(16).padStart(6, "0"));
const W = 640;
const H = 350;

function readPgm(path) {
  const tokens = readFileSync(path, "utf8").replace(/#[^\n]*/g, " ").trim().split(/\s+/);
  assert.equal(tokens[0], "P2", `${path} is not a plain PGM`);
  assert.equal(Number(tokens[1]), W);
  assert.equal(Number(tokens[2]), H);
  return Uint8Array.from(tokens.slice(4, 4 + W * H).map(Number));
}

// The screen the page shows, as colour indices (255 for a colour that is none of the sixteen).
async function screen(page, palette = PALETTE) {
  const text = await page.evaluate((palette) => {
    const picture = window.kovraPage && window.kovraPage.picture;
    if (!picture) return null;
    const data = picture.getContext("2d").getImageData(0, 0, 640, 350).data;
    const index = new Map(palette.map((hex, i) => [parseInt(hex, 16), i]));
    const out = new Array(640 * 350);
    for (let i = 0; i < out.length; i++) {
      const rgb = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
      const k = index.get(rgb);
      out[i] = k === undefined ? "z" : k.toString(16);
    }
    return out.join("");
  }, palette);
  assert.ok(text, "the page shows no picture");
  return Uint8Array.from(text, (c) => (c === "z" ? 255 : parseInt(c, 16)));
}

const at = (s, x, y) => s[y * W + x];

// The pixels where two screens differ, leaving out the rectangles of `skip` ([x1, y1, x2, y2]).
function differences(got, want, skip = []) {
  const out = [];
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      if (skip.some(([x1, y1, x2, y2]) => x >= x1 && x <= x2 && y >= y1 && y <= y2)) continue;
      if (got[y * W + x] !== want[y * W + x]) out.push(`(${x},${y}) ${got[y * W + x]}/${want[y * W + x]}`);
    }
  }
  return out;
}

// Waits until the page's screen satisfies `ok`, and returns it; fails with `what` after a while.
async function waitForScreen(page, what, ok, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  for (;;) {
    last = await screen(page);
    const verdict = ok(last);
    if (verdict === true) return last;
    if (Date.now() > end) assert.fail(`${what}: ${verdict}`);
    await page.waitForTimeout(100);
  }
}

function sameAs(reference, skip = []) {
  return (s) => {
    const d = differences(s, reference, skip);
    return d.length === 0 || `${d.length} pixels differ, first ${d.slice(0, 5).join(" ")}`;
  };
}

// The crosshair, a white plus whose 3x3 box has its top-left corner at (x, y).
function crosshairAt(s, x, y) {
  const plus = [[1, 0], [0, 1], [1, 1], [2, 1], [1, 2]];
  return plus.every(([dx, dy]) => at(s, x + dx, y + dy) === 15);
}

// The short-range scan's viewport begins at (13, 13); the laser's azimuth a (0..179) puts the
// crosshair's box at x = round(300 - 1.6667 a), its elevation e at y = round(65 - 0.3939 e).
const crosshairX = (azimuth) => 13 + Math.round(300 - 1.6667 * azimuth);
const crosshairY = (elevation) => 13 + Math.round(65 - 0.3939 * elevation);

// Colours of the visible canvas at picture points, sampled in the middle of each picture pixel's
// place in the canvas's pixels (the picture enlarged by whole factors, which the browser scales to
// the canvas's box); the box's aspect; whether the pixels are whole multiples of the picture's and
// as many as fit the box's device pixels; and whether the box stands centred in the viewport's
// width (and height, in full screen).
async function shownColours(page, points) {
  return page.evaluate((points) => {
    const c = document.getElementById("screen");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const colours = points.map(([x, y]) => {
      const cx = Math.floor((x + 0.5) * c.width / 640), cy = Math.floor((y + 0.5) * c.height / 350);
      const i = 4 * (cy * c.width + cx);
      return ((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]).toString(16).padStart(6, "0");
    });
    const box = c.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const sx = c.width / 640, sy = c.height / 350;
    const whole = Number.isInteger(sx) && Number.isInteger(sy) &&
      sx === Math.max(1, Math.floor(Math.round(c.clientWidth * ratio) / 640)) &&
      sy === Math.max(1, Math.floor(Math.round(c.clientHeight * ratio) / 350));
    const centred = Math.abs(box.left + box.width / 2 - window.innerWidth / 2) < 1 &&
      (!document.fullscreenElement || Math.abs(box.top + box.height / 2 - window.innerHeight / 2) < 1);
    return { ratio: box.width / box.height, colours, whole, centred };
  }, points);
}

// The page's own PNG decoding, as a function in the page to hand to page.evaluate: given a PNG in
// base64, it gives the PNG's pixels (the ImageData of a canvas it is drawn on, of its size).
function pngDecoder(page) {
  return page.evaluateHandle(() => async (base64) => {
    const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64),
      (c) => c.charCodeAt(0))], { type: "image/png" }));
    const c = document.createElement("canvas");
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = c.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    return g.getImageData(0, 0, c.width, c.height);
  });
}

// Key presses delivered to the canvas all at once, before the game runs again; returns which
// of them the page kept from the browser.
async function dispatchKeys(page, keys) {
  return page.evaluate((keys) => {
    const c = document.getElementById("screen");
    return keys.map((k) => {
      const e = new KeyboardEvent("keydown", { ...k, bubbles: true, cancelable: true });
      c.dispatchEvent(e);
      return e.defaultPrevented;
    });
  }, keys);
}

async function press(page, key, times = 1, gapMs = 0) {
  for (let i = 0; i < times; i++) {
    await page.keyboard.press(key);
    if (gapMs) await page.waitForTimeout(gapMs);
  }
}

// A replay the page saved, played headless by the runner: it must play to its end without parting
// from its recording; its outcome (frames, score, kills) and the score screen it ends on.
function replayedHeadless(file, dir, what) {
  const shot = join(dir, "score.pgm");
  const run = spawnSync(opts.runner, ["--keys", file, "--shot", `exit:${shot}`], { encoding: "utf8" });
  assert.equal(run.status, 0, `${what}: ${run.stderr}`);
  assert.equal(run.stderr, "", `${what}: the replay parts from the page's game`);
  return { outcome: JSON.parse(run.stdout), screen: readPgm(shot) };
}

// The frame a replay says play ended after.
const playEndedAfter = (text) => Number(/# play ended after frame (\d+)/.exec(text)[1]);

// The picture given the keyboard, then through the title (any key) and the question (N) into play.
async function intoPlay(page) {
  await page.click("#screen");
  for (const [key, next] of [[null, "title"], ["x", "question"], ["n", "play"]]) {
    if (key) await press(page, key);
    await page.waitForFunction((w) => window.kovraPage.phase === w, next, { timeout: 15000 })
      .catch(() => assert.fail(`no ${next} screen`));
  }
}

// A page opened again after it was left in play offers that game before the title (its phase
// is told before the page runs); parts that leave a page in play for other reasons take a new
// game there, with a key other than Enter.
async function newGameOverLeftOne(page) {
  if (await page.evaluate(() => window.kovraPage.phase) !== "continue") return;
  await page.click("#screen");
  await press(page, "x");
  await page.waitForFunction(() => window.kovraPage.phase === "title", null, { timeout: 15000 })
    .catch(() => assert.fail("no title after a new game was chosen over the one left"));
}

// After the score screen's key: the play-again screen, which takes no key in its first second;
// then Esc ends the program and the page shows its end.
const playAgainDeafMs = 1000;
async function endAtPlayAgain(page) {
  await page.waitForFunction(() => window.kovraPage.phase === "again", null, { timeout: 10000 })
    .catch(() => assert.fail("no play-again screen after the score screen"));
  await page.waitForTimeout(playAgainDeafMs + 300);
  await press(page, "Escape");
  await page.waitForFunction(() => document.body.dataset.state === "ended", null,
    { timeout: 10000 }).catch(() => assert.fail("Esc on the play-again screen did not end"));
}

// What the page showed when a part of the test failed, saved beside the reference screens under
// this name for the one who reads the failure.
async function saveFailureShot(page, name) {
  const file = resolve(opts.refs, "..", name);
  await page.screenshot({ path: file }).catch(() => {});
  console.error(`the page at the failure: ${file}`);
}

// The times of day the parts hold the browser's clock at: noon, whose ships leave the freighter
// alive for over a minute, and the runner's start time, whose game the reference screens show.
const NOON = "2026-12-22T12:00:00.000Z";
const START = `2026-12-22T${opts.start}0Z`;

// A part of the test on a page of its own: a browser context with `options` (the browser's, and
// `clock`, a time of day in UTC the page's clock is held at from the start). `body(page, context)`
// plays the part; what the page showed when it failed is saved as `shot`, and the context is
// closed whatever happened.
async function withPage(browser, shot, options, body) {
  const { clock, ...contextOptions } = options;
  const context = await browser.newContext(clock ? { ...contextOptions, timezoneId: "UTC" } :
    contextOptions);
  const page = await context.newPage();
  try {
    if (clock) await page.clock.setFixedTime(new Date(clock));
    return await body(page, context);
  } catch (e) {
    await saveFailureShot(page, shot);
    throw e;
  } finally {
    await context.close();
  }
}

// Waits until the page's state (running, ended, failed) is `what`; fails with what the page says.
async function stateIs(page, what, timeout = 20000) {
  await page.waitForFunction((w) => document.body.dataset.state === w, what, { timeout })
    .catch(async () => assert.fail(`not ${what}: ${await page.textContent("#status")}`));
}

// Waits until the program shows its screen `what` (title, question, play, score, again).
async function phaseIs(page, what, timeout = 15000) {
  await page.waitForFunction((w) => window.kovraPage.phase === w, what, { timeout })
    .catch(() => assert.fail(`no ${what} screen`));
}

// A server of the part's own, closed afterwards; `body` is given the address it serves at.
async function withServer(server, body) {
  try {
    return await body(`http://127.0.0.1:${server.address().port}/`);
  } finally {
    server.close();
  }
}

// A folder of the part `name`'s own for the files it downloads or serves, removed afterwards.
async function withFolder(name, body) {
  const dir = mkdtempSync(join(tmpdir(), `kovra-page-${name}-`));
  try {
    return await body(dir);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---- The pause, the freeze while unseen, and the hints that follow the screens ----------------
// A game of its own, with the clock held at noon: its ships leave the freighter alive for over a
// minute. Pause (and a hidden tab, and a canvas without the keyboard) hold the game: the picture
// stands still, dimmed on the visible canvas, and the key that ends the pause never reaches the
// game. The line under the picture says what the keys do on each screen.
async function pauseAndHints(browser, url) {
  await withPage(browser, "pause-failure.png", { viewport: { width: 1400, height: 1000 },
    clock: NOON }, async (page) => {
    const hint = () => page.textContent("#status");
    const waitForHint = (re, what) => page.waitForFunction((source) =>
      new RegExp(source).test(document.getElementById("status").textContent), re.source,
    { timeout: 10000 }).catch(async () => assert.fail(`${what}: the hint is "${await hint()}"`));
    // The brightest channel of the visible canvas over the picture's middle rows.
    const brightest = () => page.evaluate(() => {
      const c = document.getElementById("screen");
      const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      let m = 0;
      for (let i = 0; i < d.length; i += 4) m = Math.max(m, d[i], d[i + 1], d[i + 2]);
      return m;
    });
    const lamp = async () => at(await screen(page), 352, 6);
    // (A hidden tab's canvas is drawn nothing: `seen` false leaves out the dimming, which comes
    // with the whole picture drawn again when the tab is shown.)
    const pausedFor = async (ms, what, seen = true) => {
      assert.equal(await page.evaluate(() => window.kovraPage.paused), true, `${what}: not paused`);
      assert.match(await hint(), /^paused: press a key/, what);
      const before = await screen(page);
      await page.waitForTimeout(ms);
      const after = await screen(page);
      assert.equal(differences(after, before).length, 0, `${what}: the picture moved while paused`);
      if (seen) assert.ok(await brightest() <= 0x80, `${what}: the picture is not dimmed`);
    };
    const resumed = async (what) => {
      await page.waitForFunction(() => window.kovraPage.paused === false, null, { timeout: 5000 })
        .catch(() => assert.fail(`${what}: still paused`));
      await page.waitForTimeout(300);
      assert.ok(await brightest() >= 0xf0, `${what}: the picture stays dimmed`);
    };
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "running", null,
      { timeout: 20000 });
    await page.click("#screen");
    await waitForHint(/^Press any key to start/, "the title");
    await waitForScreen(page, "the title", (s) => at(s, 320, 312) !== undefined || "no title");
    // Each of the title's five flash words was shown on its own: the first, empty picture, the
    // five words and the standing title make seven pictures at least.
    await page.waitForTimeout(300);
    const shown = await page.evaluate(() => window.kovraPage.shown);
    assert.ok(shown >= 7, `${shown} pictures shown by the title`);
    await press(page, "x");
    await waitForHint(/Press Y for the briefing/, "the briefing question");
    await press(page, "y");
    await waitForHint(/any key to turn the page/, "the briefing");
    await press(page, "Escape");
    await waitForHint(/Arrows aim the laser/, "play");
    const playHint = await hint();
    for (const key of ["Space", "6", "R calls the tanker", "Ins", "A and Z", "Pause", "Q quits"]) {
      assert.ok(playHint.includes(key), `the play hint lacks ${key}: ${playHint}`);
    }
    await waitForScreen(page, "the cockpit", (s) => at(s, 320, 5) === 9 || "no cockpit");
    await page.waitForTimeout(500);
    assert.ok(await brightest() >= 0xf0, "the picture in play has bright colours");

    // Pause: three seconds stand still. Space ends the pause and is thrown away: the lamp stays
    // off; the next Space is the game's again.
    assert.equal(await lamp(), 0);
    await press(page, "Pause");
    await page.waitForTimeout(200);
    await pausedFor(3000, "the Pause key");
    await press(page, " ");
    await resumed("Space after Pause");
    assert.match(await hint(), /Arrows aim the laser/);
    await page.waitForTimeout(700);
    assert.equal(await lamp(), 0, "the Space that ended the pause switched the laser on");
    await press(page, " ");
    await waitForScreen(page, "the laser on", (s) => at(s, 352, 6) === 4 || `lamp ${at(s, 352, 6)}`);
    await press(page, " ");
    await waitForScreen(page, "the laser off", (s) => at(s, 352, 6) === 0 || `lamp ${at(s, 352, 6)}`);

    // The tab hidden: paused; shown again it stays paused until a key.
    const setHidden = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
      Object.defineProperty(document, "visibilityState",
        { value: hidden ? "hidden" : "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(300);
    await pausedFor(1500, "the tab hidden", false);
    await setHidden(false);
    await page.waitForTimeout(300);
    await pausedFor(1000, "the tab shown again");
    await press(page, "x");
    await resumed("a key after the tab came back");

    // The canvas losing the keyboard: paused, and the hint says where to click.
    await page.locator("#status").click();
    await page.waitForTimeout(300);
    assert.match(await hint(), /^paused: press a key \(click the picture first\)$/);
    await page.click("#screen");
    await pausedFor(1000, "the canvas given the keyboard again");
    await press(page, "x");
    await resumed("a key on the canvas");

    // Quit: the score screen says which key ends the game, and the end how to play again.
    await press(page, "q");
    await waitForHint(/Press any key to end the game/, "the score screen");
    await press(page, "x");
    await endAtPlayAgain(page);
    assert.match(await hint(), /Reload the page to play again/);

    // The page's own icon: the packaged one, served beside the page.
    const icons = await page.evaluate(async () => Promise.all(
      [...document.querySelectorAll("link[rel=icon]")].map(async (l) => {
        const r = await fetch(l.href);
        const b = new Uint8Array(await r.arrayBuffer());
        return { ok: r.ok, png: b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47, sizes: l.sizes.value };
      })));
    assert.deepEqual(icons, [{ ok: true, png: true, sizes: "32x32" },
      { ok: true, png: true, sizes: "256x256" }]);
  });

  // Pause works on the title too (in a game of its own: the pause moves the clock the game seeds
  // its ships from): the next key ends it and is not the title's.
  await withPage(browser, "pause-title-failure.png", {}, async (titlePage) => {
    await titlePage.goto(url);
    await titlePage.waitForFunction(() => window.kovraPage.phase === "title", null,
      { timeout: 20000 });
    await titlePage.click("#screen");
    await press(titlePage, "Pause");
    await titlePage.waitForFunction(() => window.kovraPage.paused === true, null, { timeout: 5000 });
    assert.equal(await titlePage.textContent("#status"), "paused: press a key");
    await press(titlePage, "x");
    await titlePage.waitForFunction(() => window.kovraPage.paused === false, null,
      { timeout: 5000 });
    await titlePage.waitForTimeout(500);
    assert.equal(await titlePage.evaluate(() => window.kovraPage.phase), "title",
      "the key that ended the pause left the title");
    assert.match(await titlePage.textContent("#status"), /^Press any key to start/);
  });

  // A device with a touch screen and no keyboard is offered the on-screen controls.
  await withPage(browser, "pause-phone-failure.png", { viewport: { width: 400, height: 700 },
    hasTouch: true, isMobile: true }, async (tablet) => {
    await tablet.goto(url);
    await tablet.waitForFunction(() => document.body.dataset.state === "running", null,
      { timeout: 20000 });
    assert.match(await tablet.textContent("#status"),
      /^This device seems to have no keyboard: connect one and tap the picture, or play with the on-screen controls$/);
    assert.equal(await tablet.locator("#touch-offer").count(), 1);
  });
}

// ---- The whole picture, whatever is open under it --------------------------------------------
// At the smallest viewport the page is made for and at common ones, with "How to play" open and
// then after play (with the replay's offer under it), the canvas lies within the page's scrollable
// area, and scrolled to, all of it is in view. The line of the page's own keys names each of them.
async function wholePicture(browser, url) {
  const where = () => ({
    box: (() => {
      const r = document.getElementById("screen").getBoundingClientRect();
      return { top: r.top + scrollY, bottom: r.bottom + scrollY, left: r.left + scrollX,
        right: r.right + scrollX, height: r.height };
    })(),
    scroll: { width: document.scrollingElement.scrollWidth,
      height: document.scrollingElement.scrollHeight },
    view: { width: innerWidth, height: innerHeight },
  });
  const within = async (page, what) => {
    const w = await page.evaluate(where);
    const shown = JSON.stringify(w);
    assert.ok(w.box.top >= 0 && w.box.left >= 0, `${what}: the picture begins outside the page: ${shown}`);
    assert.ok(w.box.bottom <= w.scroll.height + 0.5 && w.box.right <= w.scroll.width + 0.5,
      `${what}: the picture ends outside the page: ${shown}`);
    assert.ok(w.box.height >= 0.5 * w.view.height, `${what}: the picture is small: ${shown}`);
    // Scrolled to, the whole picture is in view.
    const inView = await page.evaluate(() => {
      const c = document.getElementById("screen");
      c.scrollIntoView({ block: "nearest", inline: "nearest" });
      const r = c.getBoundingClientRect();
      return r.top >= -0.5 && r.bottom <= innerHeight + 0.5 && r.left >= -0.5 &&
        r.right <= innerWidth + 0.5;
    });
    assert.ok(inView, `${what}: scrolled to, the picture is not all in view: ${shown}`);
  };
  for (const [width, height] of [[1024, 600], [1366, 768], [1920, 1080]]) {
    const size = `${width}x${height}`;
    await withPage(browser, `layout-${size}-failure.png`, { viewport: { width, height } }, async (page) => {
      await page.goto(url);
      await page.waitForFunction(() => document.body.dataset.state === "running", null,
        { timeout: 20000 });
      await within(page, `${size}, the page as it opens`);
      const keys = await page.textContent("#keys");
      // The program's keys that the page has, row by row as the program's one table of them
      // gives them (a row ending in `false` is a key the page lacks).
      const table = readFileSync(new URL("../../src/platform/pc/program_keys.cpp", import.meta.url),
        "utf8");
      const rows = [...table.matchAll(/\{"([^"]+)", "([^"]+)"(, false)?\},/g)];
      assert.ok(rows.length >= 7, `the table of the program's keys has ${rows.length} rows`);
      assert.equal(keys, rows.filter((r) => !r[3]).map((r) => `${r[1]} ${r[2]}`).join(" \u00b7 "));
      await page.click("#guide summary");
      assert.equal(await page.evaluate(() => document.getElementById("guide").open), true);
      await within(page, `${size}, How to play open`);
      await intoPlay(page);
      await press(page, "q");
      await page.waitForFunction(() => window.kovraPage.phase === "score", null, { timeout: 15000 });
      await page.waitForSelector("#save-replay", { timeout: 5000 });
      await within(page, `${size}, How to play open and the replay offered`);
      await page.click("#screen");
      await press(page, "Enter");
      await endAtPlayAgain(page);
      await within(page, `${size}, How to play open after the game`);
      });
  }
  console.log("the whole picture is within the page at 1024x600, 1366x768 and 1920x1080");
}

// ---- Installed and offline ---------------------------------------------------------------------
// The page's manifest as the browser reads it (no errors; the name, standalone, black, the two
// icons whose sizes the PNGs' own headers give); after one visit the network goes and a reload
// still starts the game, which plays; a new build's page, served next, replaces the kept one (its
// worker takes over, the page says to reload, the old build's cache goes) and plays offline too.
async function installedAndOffline(browser) {
  await withFolder("offline", async (dir) => {
    const site = join(dir, "site");
    cpSync(opts.page, site, { recursive: true });
    await withServer(await serveFolder(site), (url) => withPage(browser, "offline-failure.png",
      { viewport: { width: 1200, height: 900 } }, async (page, context) => {
      const running = () => page.waitForFunction(() => document.body.dataset.state === "running", null,
        { timeout: 20000 });
      const kept = () => page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
        window.kovraPage.offline === "ready", null, { timeout: 20000 });
      // A game started and played: the cockpit drawn, and Space lighting the laser lamp.
      const plays = async (what) => {
        await newGameOverLeftOne(page);
        await intoPlay(page);
        await waitForScreen(page, `${what}: the cockpit`, (s) => at(s, 320, 5) === 9 || "no cockpit");
        await press(page, " ");
        await waitForScreen(page, `${what}: the laser on`, (s) => at(s, 352, 6) === 4 || "lamp off");
      };
      await page.goto(url);
      await running();
      await kept();

      // The manifest, as the browser parsed it, and its icons.
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send("Page.getAppManifest");
      assert.deepEqual(manifest.errors, [], "the browser found errors in the manifest");
      assert.equal(manifest.url, `${url}manifest.webmanifest`);
      const m = JSON.parse(manifest.data);
      assert.equal(m.name, "Kovra");
      assert.equal(m.display, "standalone");
      assert.equal(m.theme_color, "#000000");
      assert.equal(m.background_color, "#000000");
      assert.equal(new URL(m.start_url, manifest.url).href, url);
      const icons = await page.evaluate(async (icons) => Promise.all(icons.map(async (icon) => {
        const r = await fetch(icon.src);
        const b = new DataView(await r.arrayBuffer());
        // A PNG's header: the signature, then the IHDR chunk with the width and the height.
        const png = b.getUint32(0) === 0x89504e47 && b.getUint32(12) === 0x49484452;
        return { ok: r.ok, type: r.headers.get("content-type"), png, sizes: icon.sizes,
          read: png ? `${b.getUint32(16)}x${b.getUint32(20)}` : null };
      })), m.icons);
      assert.deepEqual(icons.map((i) => i.sizes).sort(), ["192x192", "512x512"]);
      for (const icon of icons) {
        assert.ok(icon.ok && icon.png && icon.type === "image/png", JSON.stringify(icon));
        assert.equal(icon.read, icon.sizes, "an icon's size is not the one the manifest gives");
      }
      // (The test's browser context is a private one, which no page can be installed from.)
      const installable = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installable.installabilityErrors.filter((e) => e.errorId !== "in-incognito"), [],
        "the browser would not install the page");

      // Offline: the page comes from what the worker kept, and the game plays.
      await context.setOffline(true);
      await page.reload();
      await running();
      await plays("offline");

      // A new build: another page and its worker, served in place of the first.
      await context.setOffline(false);
      const source = readFileSync(join(opts.page, "..", workerName), "utf8");
      const index = readFileSync(join(site, "index.html"), "utf8");
      writeFileSync(join(site, "index.html"), index.replace("<title>Kovra</title>",
        "<title>Kovra</title><meta name=\"kovra-build\" content=\"second\">"));
      const second = offlineBuild(site, "0.2.0", source);
      writeFileSync(join(site, workerName), stampedWorker(source, second));
      const firstCaches = await page.evaluate(() => caches.keys());
      assert.equal(firstCaches.length, 1);
      await page.reload();
      await running();
      await page.waitForFunction(() => window.kovraPage.offline === "updated", null, { timeout: 20000 });
      assert.match(await page.textContent("#update"), /new version of Kovra is ready: reload/);
      await page.reload();
      await running();
      assert.equal(await page.locator("meta[name=kovra-build]").count(), 1, "the first build's page stayed");
      // Only the new build's cache is left.
      let names = [];
      for (const end = Date.now() + 10000; Date.now() < end; await page.waitForTimeout(100)) {
        names = await page.evaluate(() => caches.keys());
        if (names.length === 1) break;
      }
      assert.deepEqual(names, [`kovra-${second.build}`], "the caches after the new build");
      assert.equal(await page.locator("#update").count(), 0);
      await context.setOffline(true);
      await page.reload();
      await running();
      assert.equal(await page.locator("meta[name=kovra-build]").count(), 1, "offline, the first build's page");
      await plays("the new build offline");
      console.log(`installed and offline: the manifest and its icons read back; offline the game plays; ` +
        `build ${firstCaches[0]} replaced by kovra-${second.build}`);
    }));
  });
}

// ---- The zip for game sites ---------------------------------------------------------------------
// The zip holds the page's files at its root (index.html first) and nothing in folders; unpacked
// into games/kovra/ of a site served by a plain static server, which knows nothing of the game,
// the page plays from there, asks only for files under that folder, and keeps itself offline there.
function plainServer(root) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
    ".png": "image/png", ".webmanifest": "application/manifest+json", ".txt": "text/plain" };
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = join(root, path.endsWith("/") ? `${path}index.html` : path);
    if (path.includes("..") || !file.startsWith(root)) {
      res.writeHead(404).end();
      return;
    }
    try {
      const body = readFileSync(file);
      res.writeHead(200, { "Content-Type": types[/\.[^.]*$/.exec(file)?.[0]] ?? "application/octet-stream" })
        .end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

async function zipForGameSites(browser, zip, refs) {
  const entries = execFileSync("unzip", ["-Z1", zip], { encoding: "utf8" }).split("\n").filter(Boolean);
  assert.equal(entries[0], "index.html", `the zip begins with ${entries[0]}`);
  for (const entry of entries) {
    assert.match(entry, /^[A-Za-z0-9][A-Za-z0-9._-]*$/, `the zip holds ${entry}, not a file at its root`);
  }
  const published = readdirSync(opts.page).sort();
  assert.deepEqual(entries.filter((e) => !/^[A-Z-]+\.txt$/.test(e)).sort(), published,
    "the zip holds other files than the page's");
  assert.ok(entries.includes("LICENSE.txt"), "the zip has no licence");
  await withFolder("zip", async (dir) => {
    const folder = join(dir, "games", "kovra");
    mkdirSync(folder, { recursive: true });
    execFileSync("unzip", ["-q", zip, "-d", folder]);
    for (const name of published) {
      assert.ok(readFileSync(join(folder, name)).equals(readFileSync(join(opts.page, name))),
        `${name} in the zip is not the published one`);
    }
    await withServer(await plainServer(dir), (root) => withPage(browser, "zip-failure.png",
      { viewport: { width: 1200, height: 900 } }, async (page) => {
      const base = `${root}games/kovra/`;
      const elsewhere = [];
      page.on("request", (r) => {
        if (!r.url().startsWith(base)) elsewhere.push(r.url());
      });
      await page.goto(base);
      await page.waitForFunction(() => document.body.dataset.state === "running", null,
        { timeout: 20000 });
      await page.click("#screen");
      await waitForScreen(page, "the title from the zip", sameAs(refs.title));
      await intoPlay(page);
      await waitForScreen(page, "the cockpit from the zip", (s) => at(s, 320, 5) === 9 || "no cockpit");
      // The cockpit stands before play reads the keyboard, and play's start throws away what was
      // typed before it: a busy machine widens that moment, so Space waits for play.
      await page.waitForFunction(() => window.kovraPage.phase === "play", null, { timeout: 15000 });
      await press(page, " ");
      await waitForScreen(page, "the laser from the zip", (s) => at(s, 352, 6) === 4 || "lamp off");
      await page.waitForFunction(() => window.kovraPage.offline === "ready", null, { timeout: 20000 });
      const scope = await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.scope));
      assert.equal(scope, base, "the worker keeps another folder than the page's");
      assert.deepEqual(elsewhere, [], "the page asked for files outside its folder");
      console.log(`the zip (${entries.length} files) plays from /games/kovra/ of a plain static server`);
    }));
  });
}

// ---- On-screen controls --------------------------------------------------------------------------
// A phone held sideways and a tablet, touch only: the page offers the on-screen controls, and a
// game is played by taps alone through the title, the question, play (aim by one and by ten
// degrees, the laser, thrust, a warp, two buttons held at once, Quit asked twice) and the score
// screen; the replay the page offers reproduces it headless, to the score screen's pixels. No
// button covers the scans or the gauges, and a held button repeats no faster than a keyboard.

// The cockpit's scans and gauges, as the cockpit's layout places them on the 640x350 picture.
const cockpitParts = [
  ["short-range scan", 13, 13, 623, 149], ["long-range scan", 421, 171, 579, 329],
  ...[["AntiHydrogen", 30, 170], ["ContField", 180, 170], ["Hydrogen", 30, 210],
    ["Laser Temp", 180, 210], ["LiqOxy", 30, 250], ["Hull Temp", 180, 250]]
    .map(([name, left, top]) => [`${name} gauge`, left, top, left + 120, top + 25]),
];

// Where the crosshair's box is on the short-range scan (its top-left corner), or null.
function findCrosshair(s) {
  for (let y = 13; y < 148; y++) {
    for (let x = 13; x < 622; x++) if (crosshairAt(s, x, y)) return { x, y };
  }
  return null;
}

async function onScreenControls(browser, url, width, height) {
  const size = `${width}x${height}`;
  // The main game's start time, whose ships leave the freighter alive far longer than this plays.
  await withFolder("touch", (dir) => withPage(browser, `touch-${size}-failure.png`, {
    viewport: { width, height }, hasTouch: true, isMobile: true, acceptDownloads: true, clock: START
  }, async (page, context) => {
    const phase = (what) => page.waitForFunction((w) => window.kovraPage.phase === w, what,
      { timeout: 15000 }).catch(() => assert.fail(`${size}: no ${what} screen`));
    const tapOn = async (id, times = 1) => {
      for (let i = 0; i < times; i++) await page.tap(`#touch-${id}`);
    };
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "running", null,
      { timeout: 20000 });
    assert.match(await page.textContent("#status"), /no keyboard.*play with the on-screen controls/);
    await page.tap("#touch-offer");
    assert.equal(await page.evaluate(() => document.body.classList.contains("touch")), true);
    await page.tap("#screen");
    await phase("question");
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".touch-pad")]
      .filter((p) => !p.hidden).map((p) => p.id)), ["touch-yes", "touch-no"]);
    await tapOn("n");
    await phase("play");
    await waitForScreen(page, `${size}: the cockpit`, (s) =>
      (at(s, 320, 5) === 9 && crosshairAt(s, crosshairX(0), crosshairY(0))) || "no cockpit");

    // Every button of play stands clear of the scans and gauges, all of it on the page, and large
    // enough for a finger.
    const boxes = await page.evaluate(() => {
      const box = (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX,
          bottom: r.bottom + scrollY };
      };
      return { canvas: box(document.getElementById("screen")),
        page: { width: document.scrollingElement.scrollWidth,
          height: document.scrollingElement.scrollHeight },
        buttons: [...document.querySelectorAll(".touch-pad:not([hidden]) .touch-key")]
          .map((b) => ({ id: b.id, ...box(b) })) };
    });
    assert.equal(boxes.buttons.length, 21, `${size}: the buttons of play`);
    const c = boxes.canvas;
    const sx = (c.right - c.left) / 640;
    const sy = (c.bottom - c.top) / 350;
    for (const b of boxes.buttons) {
      assert.ok(b.right - b.left >= 40 && b.bottom - b.top >= 40, `${size}: ${b.id} is small`);
      assert.ok(b.left >= 0 && b.top >= 0 && b.right <= boxes.page.width &&
        b.bottom <= boxes.page.height, `${size}: ${b.id} is off the page`);
      for (const [name, x1, y1, x2, y2] of cockpitParts) {
        const part = { left: c.left + x1 * sx, top: c.top + y1 * sy, right: c.left + (x2 + 1) * sx,
          bottom: c.top + (y2 + 1) * sy };
        const overlaps = b.left < part.right && part.left < b.right && b.top < part.bottom &&
          part.top < b.bottom;
        assert.ok(!overlaps, `${size}: ${b.id} covers the ${name}`);
      }
    }

    // Aim: three Left, one Left by ten, five Up: azimuth 13, elevation 5.
    await tapOn("left", 3);
    await tapOn("ten");
    await tapOn("left");
    await tapOn("ten");
    await tapOn("up", 5);
    await waitForScreen(page, `${size}: the crosshair after the taps`, (s) =>
      crosshairAt(s, crosshairX(13), crosshairY(5)) ||
      `no crosshair at ${crosshairX(13)},${crosshairY(5)}`);
    // The laser, and thrust on two axes: the X bar's mark moves.
    await tapOn("space");
    await waitForScreen(page, `${size}: the laser on`, (s) => at(s, 352, 6) === 4 || "lamp off");
    const bar = (s) => Array.from({ length: 51 }, (_, i) => at(s, 330, 220 + i)).join();
    const before = bar(await screen(page));
    await tapOn("minus");
    await tapOn("a");
    await waitForScreen(page, `${size}: the X thrust mark`, (s) => bar(s) !== before || "unmoved");

    // Two buttons held at once (Left and Up), for 1.6 s: both repeat, the crosshair goes left and
    // up, and no key comes faster than the keyboard's half-second delay and tenth of a second.
    const from = findCrosshair(await screen(page));
    assert.ok(from, "no crosshair before the held buttons");
    await page.evaluate(() => {
      window.keysSent = [];
      document.getElementById("screen").addEventListener("keydown",
        (e) => window.keysSent.push([e.key, e.repeat, performance.now()]), true);
    });
    const centre = (id) => page.evaluate((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, id);
    const fingers = [await centre("touch-left"), await centre("touch-up")]
      .map((p, i) => ({ ...p, id: i + 1 }));
    const cdp = await context.newCDPSession(page);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers });
    await page.waitForTimeout(1600);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    const sent = await page.evaluate(() => window.keysSent);
    for (const key of ["ArrowLeft", "ArrowUp"]) {
      const times = sent.filter(([k]) => k === key).map(([, , t]) => t);
      assert.ok(times.length >= 5 && times.length <= 14, `${size}: ${key} held sent ${times.length}`);
      assert.deepEqual(sent.filter(([k]) => k === key).map(([, r]) => r).slice(0, 2), [false, true]);
      assert.ok(times[1] - times[0] >= 490, `${size}: ${key} repeats after ${times[1] - times[0]} ms`);
      for (let i = 2; i < times.length; i++) {
        assert.ok(times[i] - times[i - 1] >= 90, `${size}: ${key} repeats ${times[i] - times[i - 1]} ms apart`);
      }
    }
    await page.waitForTimeout(600);
    const to = findCrosshair(await screen(page));
    assert.ok(to && to.x < from.x && to.y < from.y,
      `${size}: held Left and Up moved the crosshair from ${JSON.stringify(from)} to ${JSON.stringify(to)}`);

    // Warp to location 2: the marker moves under its name.
    const markerAt = (s, x) => at(s, x + 4, 317) !== at(s, x + 4, 318);
    await tapOn("2");
    await waitForScreen(page, `${size}: the warp`, (s) =>
      (markerAt(s, 77) && !markerAt(s, 5)) || "the marker did not move to location 2");

    // Pause: the game halts and the hint says how to go on; a tap on the picture goes on.
    await tapOn("pause");
    await page.waitForFunction(() => window.kovraPage.paused === true, null, { timeout: 5000 });
    assert.equal(await page.textContent("#status"), "paused: tap the picture or a button");
    await page.tap("#screen");
    await page.waitForFunction(() => window.kovraPage.paused === false, null, { timeout: 5000 });

    // The page reloaded in play: the offer to continue has its two buttons, and Continue brings
    // the game back, held until a tap on the picture.
    const reloadInPlay = async () => {
      await page.waitForTimeout(1500);  // kept about once a second in play
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.state === "running", null,
        { timeout: 20000 });
      await page.tap("#touch-offer");
      await phase("continue");
      assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".touch-pad")]
        .filter((p) => !p.hidden).map((p) => p.id)), ["touch-continue", "touch-new"]);
    };
    const bevel = async () => (await shownColours(page, [[150, 5]])).colours[0];
    await reloadInPlay();
    await tapOn("continue");
    await phase("held");
    assert.equal(await page.textContent("#status"),
      "The game brought back waits: tap the picture to play on.");
    for (let look = 0; look < 150 && (await bevel()) !== "2a2a7f"; look++) {
      await page.waitForTimeout(100);
    }
    assert.equal(await bevel(), "2a2a7f", `${size}: Continue did not bring the game back, held`);
    await page.tap("#screen");
    for (let look = 0; look < 50 && (await bevel()) !== "5555ff"; look++) {
      await page.waitForTimeout(100);
    }
    assert.equal(await bevel(), "5555ff", `${size}: a tap did not hand the game brought back over`);
    await phase("play");

    // Quit asks once more: one tap leaves play on, the second ends it.
    await tapOn("q");
    assert.equal(await page.textContent("#touch-q"), "Quit?");
    await page.waitForTimeout(700);
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "play", "one tap on Quit quit");
    await tapOn("q");
    await phase("score");
    const scoreScreen = await screen(page);
    await page.waitForSelector("#save-replay", { timeout: 5000 });
    await page.tap("#screen");
    await endAtPlayAgain(page);
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }),
      page.tap("#save-replay")]);
    const file = join(dir, download.suggestedFilename());
    await download.saveAs(file);
    const text = readFileSync(file, "utf8");
    for (const key of ["Enter", "n", "Left", "CtrlLeft", "Up", "Space", "-", "a", "2", "q"]) {
      assert.ok(text.split(/\s+/).some((t) => t.endsWith(`:${key}`) || t === key),
        `${size}: the replay has no ${key}`);
    }
    const frames = playEndedAfter(text);
    const replayed = replayedHeadless(file, dir, size);
    assert.equal(replayed.outcome.frames, frames);
    const d = differences(replayed.screen, scoreScreen);
    assert.equal(d.length, 0, `${size}: the replay's score screen differs at ${d.slice(0, 5).join(" ")}`);
    assert.match(text, /^# continued$/m, `${size}: the replay is not of the continued game`);

    // A second game left by a reload: New game drops it for the title.
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === "running", null,
      { timeout: 20000 });
    await page.tap("#touch-offer");
    await phase("title");
    await page.tap("#screen");
    await phase("question");
    await tapOn("n");
    await phase("play");
    await reloadInPlay();
    await tapOn("new");
    await phase("title");
    assert.equal(await keptLeft(page), null, `${size}: the game chosen against is still kept`);
    console.log(`on-screen controls at ${size}: a game of ${frames} frames played by taps, ` +
      "left by a reload and continued by its button, reproduced headless; New game drops one");
  }));
}

// ---- Watching a replay ----------------------------------------------------------------------
// A replay file given to the page, with the file picker or dropped on the picture, is watched as
// `kovra --replay` watches it: a game the page recorded reaches its score screen, pixel for pixel
// the runner's; a file that is no replay is refused with the desktop's own message.
async function watchingAReplay(browser, url) {
  await withFolder("watch", async (dir) => {
    // A game to watch: aimed, the laser on, a warp, quit.
    const { file, fileName, scoreScreen } = await withPage(browser, "watch-failure.png", {
      viewport: { width: 1200, height: 1000 }, acceptDownloads: true, clock: START
    }, async (page) => {
      await page.goto(url);
      await stateIs(page, "running");
      await intoPlay(page);
      for (const key of ["ArrowLeft", "ArrowLeft", "PageUp", " ", "2", "ArrowRight"]) {
        await press(page, key);
        await page.waitForTimeout(300);
      }
      await press(page, "q");
      await phaseIs(page, "score");
      await press(page, "Enter");
      await endAtPlayAgain(page);
      const [d] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }),
        page.click("#save-replay")]);
      const file = join(dir, d.suggestedFilename());
      await d.saveAs(file);
      return { file, fileName: d.suggestedFilename(),
        scoreScreen: replayedHeadless(file, dir, "the replay to watch").screen };
    });

    // Chosen with the file picker: the page starts again and watches it to its score screen, at
    // the game's own pace (on the browser's own clock, which the replay's clock readings replace).
    await withPage(browser, "watch-failure.png", { viewport: { width: 1200, height: 1000 } }, async (page) => {
      await page.goto(url);
      await stateIs(page, "running");
      await page.setInputFiles("#watch-file", file);
      await page.waitForFunction(() => window.kovraPage.watching, null, { timeout: 20000 });
      await stateIs(page, "running");
      assert.equal(await page.evaluate(() => window.kovraPage.watching), fileName);
      assert.match(await page.textContent("#status"), /^Watching the replay kovra_.*\.keys: Esc stops it\.$/);
      await waitForScreen(page, "the watched replay's score screen", sameAs(scoreScreen), 60000);
      await stateIs(page, "ended");
      assert.equal(await page.evaluate(() => window.kovraPage.exitCode), 0);
      assert.equal(await page.evaluate(() => window.kovraPage.parted ?? false), false);
      assert.match(await page.textContent("#status"), /The replay is over/);
      assert.equal(await page.locator("#save-replay").count(), 0, "a watched replay offered as a game's");

      // Dropped on the picture: watched too.
      const text = readFileSync(file, "utf8");
      await page.evaluate(({ text, name }) => {
        const data = new DataTransfer();
        data.items.add(new File([text], name, { type: "text/plain" }));
        const c = document.getElementById("screen");
        for (const type of ["dragenter", "dragover", "drop"]) {
          c.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
        }
      }, { text, name: "dropped.keys" });
      await page.waitForFunction(() => window.kovraPage.watching === "dropped.keys", null,
        { timeout: 20000 });
      await stateIs(page, "running");
      assert.match(await page.textContent("#status"), /^Watching the replay dropped\.keys/);
      // Esc in play stops it there (it does not pause it), as on the desktop.
      await phaseIs(page, "play", 20000);
      await page.click("#screen");
      await press(page, "Escape");
      await stateIs(page, "ended");
      assert.equal(await page.evaluate(() => window.kovraPage.paused), false, "Esc paused the replay");
      assert.equal(await page.evaluate(() => window.kovraPage.exitCode), 0);

      // A file that is no replay: the program's own message, as on the desktop.
      await page.setInputFiles("#watch-file", { name: "notes.keys", mimeType: "text/plain",
        buffer: Buffer.from("left left fire\n") });
      await page.waitForFunction(() => window.kovraPage.watching === "notes.keys", null,
        { timeout: 20000 });
      await stateIs(page, "failed");
      assert.match(await page.textContent("#status"), /^kovra: .*notes\.keys.* is not a replay/);
      console.log("watching a replay: picked or dropped, it plays to the runner's score screen");
    });
  });
}

// ---- The player's settings: F7..F10 and the panel under the picture, kept over a reload -------
// The game of the runner's start time, where K bursts ship 1 with a 440 Hz tone, so that each
// visit has a tone whose loudness the page set. At twice the device pixels a picture row is over
// four canvas rows high, and the canvas's box is no whole multiple of the picture.
async function playerSettings(browser, url, refs) {
  await withPage(browser, "settings-failure.png", {
    viewport: { width: 1200, height: 1000 }, deviceScaleFactor: 2, clock: START
  }, async (page) => {
    const settings = () => page.evaluate(() => window.kovraPage.settings);
    const panel = () => page.evaluate(() => ({ volume: Number(document.getElementById("volume").value),
      mute: !document.getElementById("sound").checked,
      picture: document.getElementById("picture").value }));
    const open = async () => {
      await page.goto(url);
      await page.waitForFunction(() => ["title", "continue"].includes(window.kovraPage.phase), null,
        { timeout: 20000 });
      await newGameOverLeftOne(page);
      await waitForScreen(page, "the title", sameAs(refs.title));
    };
    // The canvas's pixels as the page shows them (the element's screenshot, read back in the
    // page), less a border of two device pixels where the box's fractional edges meet the page:
    // how many are none of the sixteen colours, whole or at half brightness; and, of the canvas's own pixels, the rows that
    // hold a colour that is one of the sixteen at half brightness and not one of the sixteen.
    const looks = async () => {
      const shot = (await page.locator("#screen").screenshot()).toString("base64");
      return page.evaluate(async ([decode, shot, palette]) => {
        const known = new Set(palette.map((hex) => parseInt(hex, 16)));
        const halved = new Set(palette.map((hex) => (parseInt(hex, 16) >> 1) & 0x7f7f7f)
          .filter((c) => !known.has(c)));
        const shown = await decode(shot);
        const d = shown.data;
        let foreign = 0;
        for (let y = 2; y < shown.height - 2; y++) {
          for (let x = 2; x < shown.width - 2; x++) {
            const i = 4 * (y * shown.width + x);
            const rgb = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
            if (!known.has(rgb) && !halved.has(rgb)) foreign++;
          }
        }
        const c = document.getElementById("screen");
        const own = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
        const darkRows = [];
        let other = 0;
        for (let y = 0; y < c.height; y++) {
          let dark = false;
          for (let x = 0; x < c.width; x++) {
            const i = 4 * (y * c.width + x);
            const rgb = (own[i] << 16) | (own[i + 1] << 8) | own[i + 2];
            if (halved.has(rgb)) dark = true;
            else if (!known.has(rgb)) other++;
          }
          if (dark) darkRows.push(y);
        }
        const ratio = window.devicePixelRatio;
        return { foreign, darkRows, other, width: c.width, height: c.height,
          boxWidth: Math.round(c.clientWidth * ratio), boxHeight: Math.round(c.clientHeight * ratio) };
      }, [await pngDecoder(page), shot, PALETTE]);
    };
    const lookIs = async (mode) => {
      await page.waitForFunction((mode) => {
        const c = document.getElementById("screen");
        const r = window.devicePixelRatio;
        const device = c.width === Math.round(c.clientWidth * r);
        return mode === "smooth" ? c.width % 640 === 0 && !device : device;
      }, mode, { timeout: 5000 }).catch(() => assert.fail(`the canvas is not drawn ${mode}`));
      const l = await looks();
      const what = `${mode}: ${l.width}x${l.height} in a box of ${l.boxWidth}x${l.boxHeight}`;
      assert.equal(l.other, 0, `${what}: the canvas holds colours of no picture pixel`);
      if (mode === "smooth") {
        // Today's look: the browser blends the whole-factor canvas into its box.
        assert.ok(l.foreign > 1000, `${what}: no blending (${l.foreign} blended pixels)`);
        assert.equal(l.darkRows.length, 0, `${what}: darkened rows`);
        return;
      }
      assert.equal(l.foreign, 0, `${what}: ${l.foreign} shown pixels are none of the sixteen colours`);
      if (mode === "sharp") {
        assert.equal(l.darkRows.length, 0, `${what}: darkened rows`);
        return;
      }
      // Scanlines: a picture row's last canvas row darkened, never two rows in turn; the title's
      // rows that are not all black are many.
      assert.ok(l.darkRows.length > 100, `${what}: only ${l.darkRows.length} darkened rows`);
      assert.ok(l.darkRows.every((y, i) => i === 0 || y - l.darkRows[i - 1] >= 3),
        `${what}: darkened rows too close: ${l.darkRows.slice(0, 20)}`);
    };
    const hint = () => page.textContent("#status");
    const saysThenGoes = async (note) => {
      await page.waitForFunction((note) => document.getElementById("status").textContent === note,
        note, { timeout: 5000 }).catch(async () => assert.fail(`the page says "${await hint()}", not "${note}"`));
      await page.waitForFunction((note) => document.getElementById("status").textContent !== note,
        note, { timeout: 10000 }).catch(() => assert.fail(`"${note}" stays on the page`));
    };
    // K in play: the loudness the page gives ship 1's burst tone.
    const burstGain = async () => {
      await intoPlay(page);
      await page.waitForTimeout(500);
      await press(page, "k");
      await page.waitForFunction(() => window.kovraPage.tones.includes(440), null, { timeout: 10000 })
        .catch(() => assert.fail("K gave no tone"));
      return page.evaluate(() => window.kovraPage.toneGains[window.kovraPage.tones.indexOf(440)]);
    };
    // A first visit: today's settings, shown on the panel; the page's keys line names the
    // program's keys the page has.
    await open();
    assert.deepEqual(await settings(), { volume: 100, mute: false, picture: "smooth" });
    assert.deepEqual(await panel(), await settings());
    await lookIs("smooth");

    // The panel: volume 40 and the sharp picture, at once.
    await page.$eval("#volume", (e) => {
      e.value = "40";
      e.dispatchEvent(new Event("input"));
      e.dispatchEvent(new Event("change"));
    });
    await page.selectOption("#picture", "sharp");
    assert.deepEqual(await settings(), { volume: 40, mute: false, picture: "sharp" });
    await lookIs("sharp");
    const quieter = await burstGain();
    assert.ok(Math.abs(quieter - 0.12 * 0.4) < 1e-9, `a tone at volume 40 has the gain ${quieter}`);
    // What the sharp look, drawn by the program a pixel per device pixel, costs in play.
    const cpu = (await mainThreadCpu(page, 4)).toFixed(2);
    console.log(`page main thread CPU in play, sharp at 2138x1604 device pixels: ${cpu} % of one core`);

    // Kept over a reload, and acting from the start.
    await open();
    assert.deepEqual(await settings(), { volume: 40, mute: false, picture: "sharp" });
    assert.deepEqual(await panel(), await settings());
    await lookIs("sharp");

    // The keys, on the title, where the game would take any key as the way on: F9, F10 and F8
    // each say what they did for a few seconds, and the title stays.
    await page.click("#screen");
    await press(page, "F9");
    assert.deepEqual(await settings(), { volume: 40, mute: true, picture: "sharp" });
    assert.equal((await panel()).mute, true, "the panel's sound is on after F9");
    await saysThenGoes("sound off");
    for (const [mode, note] of [["scanlines", "picture: scanlines"], ["smooth", "picture: smooth"],
      ["sharp", "picture: sharp"]]) {
      await press(page, "F10");
      assert.equal((await settings()).picture, mode);
      assert.equal(await page.textContent("#status"), note);
      await lookIs(mode);
    }
    await press(page, "F8");
    assert.deepEqual(await settings(), { volume: 50, mute: true, picture: "sharp" });
    await saysThenGoes("volume 50 (sound off)");
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "title");
    await waitForScreen(page, "the title after the program's keys", sameAs(refs.title));
    const muted = await burstGain();
    assert.equal(muted, 0, `a tone with the sound off has the gain ${muted}`);

    // F9 again in play: the sound back at 50, kept with the rest over the next reload.
    await press(page, "F9");
    await open();
    assert.deepEqual(await settings(), { volume: 50, mute: false, picture: "sharp" });
    assert.deepEqual(await panel(), await settings());
    const louder = await burstGain();
    assert.ok(Math.abs(louder - 0.12 * 0.5) < 1e-9, `a tone at volume 50 has the gain ${louder}`);

    // A stored value the page cannot take leaves that setting at its default, and what is stored
    // stays as it was until the player changes a setting.
    const stored = () => page.evaluate(() => localStorage.getItem("kovra-settings"));
    const wrong = JSON.stringify({ volume: 300, mute: "yes", picture: "scanlines" });
    await page.evaluate((wrong) => localStorage.setItem("kovra-settings", wrong), wrong);
    await open();
    assert.deepEqual(await settings(), { volume: 100, mute: false, picture: "scanlines" });
    assert.equal(await stored(), wrong);
    await page.evaluate(() => localStorage.setItem("kovra-settings", "{not json"));
    await open();
    assert.deepEqual(await settings(), { volume: 100, mute: false, picture: "smooth" });
    assert.equal(await stored(), "{not json");
    await page.click("#screen");
    await press(page, "F7");
    assert.deepEqual(JSON.parse(await stored()), { volume: 90, mute: false, picture: "smooth" });
  });
  console.log("the player's settings: F7..F10 and the panel act, and are kept over a reload");
}

// ---- Keeping a game: the replay the page offers, and F12 ------------------------------------
// A game of its own on the page's own clock, with kills, warps and F12 in play and on the score
// screen. The replay the page offers on the score screen, and the whole one once the game has
// ended, both reproduce it headless with kovra-run: the same frames, the same score, and the
// score screen the page showed, pixel for pixel. F12 downloads the picture as a 1280x960 PNG in
// the palette's colours, and the game never sees it (the replay has no trace of it).
async function keepingAGame(browser, url) {
  // The browser's clock held at noon: the speed calibration times its loop on that clock, so on
  // a busy machine the real clock could make it pick no frame delay at all, and the frames then
  // run so fast that the freighter is lost before Q and a key meant for play ends its score
  // screen; and noon seeds ships that leave the freighter alive through the keys below.
  await withFolder("keeping", (dir) => withPage(browser, "keeping-failure.png", {
    viewport: { width: 1200, height: 1000 }, acceptDownloads: true, clock: NOON
  }, async (page) => {
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "running", null,
      { timeout: 20000 });
    await intoPlay(page);
    assert.equal(await page.locator("#save-replay").count(), 0, "a replay offered before its end");
    let downloads = 0;
    const download = async (act) => {
      const [d] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }), act()]);
      const file = join(dir, `${++downloads}-${d.suggestedFilename()}`);
      await d.saveAs(file);
      return { name: d.suggestedFilename(), file };
    };
    const inPlay = await download(() => press(page, "F12"));
    for (const key of ["k", "ArrowLeft", " ", "2", "k", "ArrowRight", "5", "k"]) {
      await press(page, key);
      await page.waitForTimeout(400);
    }
    await press(page, "q");
    await phaseIs(page, "score");
    const scoreScreen = await screen(page);
    const onScore = await download(() => press(page, "F12"));
    await page.waitForSelector("#save-replay", { timeout: 5000 });
    assert.equal(await page.textContent("#save-replay"), "Save the replay of this game");
    const early = await download(() => page.click("#save-replay"));
    await page.click("#screen");
    await press(page, "Enter");
    await endAtPlayAgain(page);
    const whole = await download(() => page.click("#save-replay"));

    // Both replays reproduce the page's game.
    for (const replay of [early, whole]) {
      const m = /^kovra_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d_score_(-?\d+)\.keys$/.exec(replay.name);
      assert.ok(m, `replay named ${replay.name}`);
      const text = readFileSync(replay.file, "utf8");
      assert.match(text, /^# replay of kovra \S+\n/);
      assert.match(text, /:k\n[^]*:2\n[^]*:5\n/, "the kills and warps are in the replay");
      assert.equal(/not pressed yet/.test(text), replay === early, "the stand-in closing key");
      const { outcome, screen: replayedScore } = replayedHeadless(replay.file, dir, replay.name);
      assert.equal(outcome.frames, playEndedAfter(text));
      assert.equal(outcome.score, Number(m[1]));
      assert.ok(outcome.killCount >= 2, `kills ${outcome.killCount}`);
      const d = differences(replayedScore, scoreScreen);
      assert.equal(d.length, 0, `the replay's score screen differs at ${d.slice(0, 5).join(" ")}`);
    }

    // The screenshots: PNG, 1280x960, the palette's colours; the score screen's is that screen,
    // each pixel enlarged without smoothing.
    for (const png of [inPlay, onScore]) {
      assert.match(png.name, /^kovra_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png$/);
      const bytes = readFileSync(png.file);
      const image = await page.evaluate(async ({ decode, data, palette }) => {
        const c = await decode(data);
        const px = c.data;
        const index = new Map(palette.map((hex, i) => [parseInt(hex, 16), i]));
        let text = "";
        for (let i = 0; i < px.length; i += 4) {
          const k = index.get((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
          text += k === undefined ? "z" : k.toString(16);
        }
        return { width: c.width, height: c.height, text };
      }, { decode: await pngDecoder(page), data: bytes.toString("base64"), palette: PALETTE });
      assert.equal(image.width, 1280);
      assert.equal(image.height, 960);
      assert.ok(!image.text.includes("z"), "a colour that is none of the palette's");
      if (png === onScore) {
        let wrong = 0;
        for (let y = 0; y < 960; y++) {
          const row = Math.floor((2 * y + 1) * 350 / 1920);
          for (let x = 0; x < 1280; x++) {
            if (parseInt(image.text[y * 1280 + x], 16) !== scoreScreen[row * W + (x >> 1)]) wrong++;
          }
        }
        assert.equal(wrong, 0, "the score screen's screenshot is not that screen enlarged");
      }
    }
    console.log("keeping a game: the page's replays reproduce it; F12 saved two pictures");
  }));
}

// ---- Game after game on one page, and the best games kept in the browser ----------------------
// A game quitted at once, then the play-again screen: its prompt dark grey and deaf for its first
// second (an Enter then does nothing), white after; Enter starts a new run at the title; the
// second game (two kills) is kept as its own replay, which reproduces it headless, and stands
// first among the best games, the first second. Esc ends the page. The best games survive a
// reload: a third game's screen lists all three.
// How many pixels of `colour` the 8-row text line at `y` has.
const lineColour = (s, y, colour) => {
  let n = 0;
  for (let row = y; row < y + 8; row++) for (let x = 0; x < W; x++) if (at(s, x, row) === colour) n++;
  return n;
};
const bestRow = (place) => 156 + 14 * (place - 1);
const promptRow = 312;

async function playingAgain(browser, url) {
  // At noon, as a game is kept above: a frame delay the speed calibration can measure, and ships
  // that leave the freighter alive.
  await withFolder("again", (dir) => withPage(browser, "again-failure.png", {
    viewport: { width: 1200, height: 1000 }, acceptDownloads: true, clock: NOON
  }, async (page) => {
    // From the score screen's key to the play-again screen standing and taking keys.
    const toPlayAgain = async (what) => {
      await phaseIs(page, "score");
      await press(page, "Enter");
      await phaseIs(page, "again");
      const deaf = await screen(page);
      assert.ok(lineColour(deaf, promptRow, 8) > 0 && lineColour(deaf, promptRow, 15) === 0,
        `${what}: the prompt is not dark grey in the first second`);
      return deaf;
    };
    const takingKeys = (what) => waitForScreen(page, `${what}: the prompt taking keys`, (s) =>
      lineColour(s, promptRow, 15) > 0 || "the prompt is not white", 5000);
    await page.goto(url);
    await stateIs(page, "running");
    assert.match(await page.textContent("#guide"), /After each game, Enter plays again and Esc ends/);
    assert.doesNotMatch(await page.textContent("#guide"), /One game per visit/);

    // The first game: quit at once.
    await intoPlay(page);
    await press(page, "q");
    await toPlayAgain("the first game");
    await press(page, "Enter");  // in the first second: thrown away
    await page.waitForTimeout(playAgainDeafMs + 300);
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "again",
      "an Enter in the first second started a new game");
    const first = await takingKeys("the first game");
    assert.ok(lineColour(first, bestRow(1), 14) > 0, "the first game is not first, in yellow");
    assert.equal(lineColour(first, bestRow(2), 7) + lineColour(first, bestRow(2), 14), 0,
      "a second best game after one game");
    assert.match(await page.textContent("#status"), /Press Enter to play again/);

    // Enter: a new run from the title, as a fresh program.
    await press(page, "Enter");
    await phaseIs(page, "title");
    assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
    assert.equal(await page.textContent("#save-replay"), "Save the replay of the last game");
    for (const [key, next] of [["x", "question"], ["n", "play"]]) {
      await press(page, key);
      await phaseIs(page, next);
    }
    for (const key of ["k", "ArrowLeft", "2", "k"]) {
      await press(page, key);
      await page.waitForTimeout(400);
    }
    await press(page, "q");
    await toPlayAgain("the second game");
    const second = await takingKeys("the second game");
    assert.ok(lineColour(second, bestRow(1), 14) > 0 && lineColour(second, bestRow(1), 7) === 0,
      "the second game (two kills) is not first, in yellow");
    assert.ok(lineColour(second, bestRow(2), 7) > 0 && lineColour(second, bestRow(2), 14) === 0,
      "the first game is not second, in grey");
    assert.equal(await page.textContent("#save-replay"), "Save the replay of this game");
    const [d] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }),
      page.click("#save-replay")]);
    const file = join(dir, d.suggestedFilename());
    await d.saveAs(file);
    const text = readFileSync(file, "utf8");
    const m = /_score_(-?\d+)\.keys$/.exec(d.suggestedFilename());
    assert.ok(m, `replay named ${d.suggestedFilename()}`);
    assert.match(text, /:k\n[^]*:2\n[^]*:k\n/, "the second game's keys are not its replay's");
    const { outcome } = replayedHeadless(file, dir, "the second game's replay");
    assert.equal(outcome.frames, playEndedAfter(text));
    assert.equal(outcome.score, Number(m[1]));
    assert.ok(outcome.killCount >= 2, `kills ${outcome.killCount}`);
    const best = await page.evaluate(() => window.kovraPage.best);
    assert.deepEqual(best.map((g) => g.score), [outcome.score, best[1].score]);
    assert.ok(best[1].score < outcome.score && best[0].kills === outcome.killCount,
      JSON.stringify(best));

    // Esc ends; the page says so.
    await page.click("#screen");
    await press(page, "Escape");
    await page.waitForFunction(() => document.body.dataset.state === "ended", null,
      { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.kovraPage.exitCode), 0);

    // A reload keeps the best games: a third game's screen lists three, the third last.
    await page.reload();
    await stateIs(page, "running");
    assert.deepEqual(await page.evaluate(() => window.kovraPage.best), best);
    await intoPlay(page);
    await press(page, "q");
    await toPlayAgain("the game after the reload");
    const third = await takingKeys("the game after the reload");
    assert.ok(lineColour(third, bestRow(1), 7) > 0 && lineColour(third, bestRow(2), 7) > 0,
      "the games before the reload are not listed");
    assert.ok(lineColour(third, bestRow(3), 14) > 0, "the third game is not third, in yellow");
    assert.equal((await page.evaluate(() => window.kovraPage.best)).length, 3);
    assert.equal(await page.evaluate(() => window.kovraPage.bestKept), true);
    console.log(`playing again: three games on one page, the second's replay reproduces it; ` +
      `the best games survive a reload (scores ${(await page.evaluate(() =>
        window.kovraPage.best.map((g) => g.score))).join(" ")})`);
  }));
}

// ---- Stepping back: Backspace in play -------------------------------------------------------
// Six seconds into play, Backspace brings the game back about five seconds: the picture stands
// dimmed until a key, then play goes on. The game's replay says it was rewound once and still
// reproduces the game headless, to its frames and score.
async function steppingBack(browser, url) {
  await withFolder("back", (dir) => withPage(browser, "back-failure.png", {
    viewport: { width: 1200, height: 1000 }, acceptDownloads: true, clock: NOON
  }, async (page) => {
    const bevel = async () => (await shownColours(page, [[150, 5]])).colours[0];
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === "running", null,
      { timeout: 20000 });
    await intoPlay(page);
    for (const key of ["ArrowLeft", "k", "ArrowLeft", "2"]) {
      await press(page, key);
      await page.waitForTimeout(1500);
    }
    assert.equal(await bevel(), "5555ff");
    const leftBefore = await page.evaluate(() => window.kovraPage.leftFrame);
    await press(page, "Backspace");
    const dimmedBy = Date.now() + 10000;
    let held = await bevel();
    while (held === "5555ff" && Date.now() < dimmedBy) {
      await page.waitForTimeout(100);
      held = await bevel();
    }
    assert.notEqual(held, "5555ff", "Backspace in play did not bring the game back, held dimmed");
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "held");
    // Kept for continuing after a reload: the game as it stands brought back, not the branch left.
    const leftHeld = await page.evaluate(() => window.kovraPage.leftFrame);
    assert.ok(leftHeld > 0 && leftHeld < leftBefore,
      `kept up to frame ${leftHeld} while held, stepped back from ${leftBefore}`);
    await page.waitForTimeout(500);
    assert.equal(await bevel(), held, "the game brought back did not wait for a key");
    await press(page, "x");
    await page.waitForTimeout(500);
    assert.equal(await bevel(), "5555ff", "a key did not hand the game back");
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "play");
    await press(page, "k");
    await page.waitForTimeout(1000);
    await press(page, "q");
    await page.waitForFunction(() => window.kovraPage.phase === "score", null, { timeout: 15000 });
    await press(page, "Enter");
    await page.waitForFunction(() => window.kovraPage.phase === "again", null, { timeout: 10000 });
    const [d] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }),
      page.click("#save-replay")]);
    const file = join(dir, d.suggestedFilename());
    await d.saveAs(file);
    const text = readFileSync(file, "utf8");
    assert.match(text, /^# rewound 1 times$/m);
    assert.match(text, /^# brought back to frame \d+, where the player took over$/m);
    const m = /_score_(-?\d+)\.keys$/.exec(d.suggestedFilename());
    assert.ok(m, `replay named ${d.suggestedFilename()}`);
    const { outcome } = replayedHeadless(file, dir, "the stepped-back game's replay");
    assert.equal(outcome.frames, playEndedAfter(text));
    assert.equal(outcome.score, Number(m[1]));
    console.log(`stepping back: held dimmed (${held}) until a key; the replay (${outcome.frames} ` +
      `frames, score ${outcome.score}) reproduces the game`);
  }));
}

// ---- Continuing a game after the page was left in play ----------------------------------------
// A game played by keys, the page reloaded in play: the game was kept up to the last frame handed
// over before the reload. The page opens on the offer to continue; Enter brings the game back,
// its picture (the runner's of that frame of the kept replay) held dimmed until a key; the keys
// after it give a replay that holds the whole game and reproduces it headless. The end of play
// drops the kept game. Another game left, any other key on the offer: a new game, the kept one
// dropped. A kept game of another version, or damaged: one line, a new game, nothing deleted.
const leftKey = "kovra-left";
const keptLeft = (page) => page.evaluate((k) => localStorage.getItem(k), leftKey);

async function continuingAfterReload(browser, url, refs) {
  await withFolder("continue", (dir) => withPage(browser, "continue-failure.png", {
    viewport: { width: 1200, height: 1000 }, acceptDownloads: true, clock: NOON
  }, async (page) => {
    const bevel = async () => (await shownColours(page, [[150, 5]])).colours[0];
    // Into play, a few keys, then the page reloaded in play: the kept game, and the frame the
    // program had handed over last before the reload.
    const leaveInPlay = async (keys) => {
      await intoPlay(page);
      for (const key of keys) {
        await press(page, key);
        await page.waitForTimeout(700);
      }
      const handed = await page.evaluate(() => window.kovraPage.leftFrame);
      assert.ok(handed > 0, "no frame of play was handed to the page");
      await page.reload();
      await stateIs(page, "running");
      const kept = JSON.parse(await keptLeft(page));
      const frame = Number(/^# left in play after frame (\d+)$/m.exec(kept.replay)?.[1]);
      assert.ok(frame >= handed, `kept up to frame ${frame}, but frame ${handed} was handed over ` +
        "before the reload");
      return { kept, frame };
    };
    await page.goto(url);
    await stateIs(page, "running");
    const first = await leaveInPlay(["ArrowLeft", "k", "ArrowLeft", " ", "2", "k"]);
    assert.equal(first.kept.date, "2026-12-22 12:00");
    assert.match(first.kept.replay, /^# replay of kovra \S+\n/);
    await phaseIs(page, "continue");
    assert.match(await page.textContent("#status"), /Press Enter to continue the game you left/);
    // The offer waits for its key.
    const offer = await screen(page);
    await page.waitForTimeout(500);
    assert.equal(differences(await screen(page), offer).length, 0, "the offer did not wait");
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "continue");

    // The kept game's last picture, as the runner draws that frame of its replay.
    const keptFile = join(dir, "kept.keys");
    writeFileSync(keptFile, first.kept.replay);
    const shot = join(dir, "kept.pgm");
    spawnSync(opts.runner, ["--keys", keptFile, "--max-frames", String(first.frame),
      "--shot", `frame:${first.frame}:${shot}`], { encoding: "utf8" });
    const last = readPgm(shot);

    await press(page, "Enter");
    const heldBy = Date.now() + 15000;
    let held = await bevel();
    while (held !== "2a2a7f" && Date.now() < heldBy) {
      await page.waitForTimeout(100);
      held = await bevel();
    }
    assert.equal(held, "2a2a7f", "Enter on the offer did not bring the game back, held dimmed");
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "held");
    assert.match(await page.textContent("#status"), /^The game brought back waits: press a key/);
    const off = differences(await screen(page, DIM_PALETTE), last);
    assert.equal(off.length, 0, `the picture brought back is not frame ${first.frame}'s: ` +
      `${off.length} pixels differ, first ${off.slice(0, 5).join(" ")}`);
    await page.waitForTimeout(700);
    assert.equal(await bevel(), held, "the game brought back did not wait for a key");
    assert.equal(differences(await screen(page, DIM_PALETTE), last).length, 0,
      "the game brought back moved before a key");
    await press(page, "x");
    await page.waitForTimeout(500);
    assert.equal(await bevel(), "5555ff", "a key did not hand the game back");
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "play");
    for (const key of ["ArrowRight", "k"]) {
      await press(page, key);
      await page.waitForTimeout(700);
    }
    await press(page, "q");
    await phaseIs(page, "score");
    assert.equal(await keptLeft(page), null, "the end of play did not drop the kept game");
    await press(page, "Enter");
    await phaseIs(page, "again");
    const [d] = await Promise.all([page.waitForEvent("download", { timeout: 10000 }),
      page.click("#save-replay")]);
    const file = join(dir, d.suggestedFilename());
    await d.saveAs(file);
    const text = readFileSync(file, "utf8");
    assert.match(text, /^# continued$/m);
    assert.match(text, new RegExp(`^# brought back to frame ${first.frame}, where the player ` +
      "took over$", "m"));
    const m = /_score_(-?\d+)\.keys$/.exec(d.suggestedFilename());
    assert.ok(m, `replay named ${d.suggestedFilename()}`);
    const { outcome } = replayedHeadless(file, dir, "the continued game's replay");
    assert.equal(outcome.frames, playEndedAfter(text));
    assert.ok(outcome.frames > first.frame, `${outcome.frames} frames, left after ${first.frame}`);
    assert.equal(outcome.score, Number(m[1]));
    assert.ok(outcome.killCount >= 1, `kills ${outcome.killCount}`);

    // A second game left in play; any other key on the offer starts a new game at the title and
    // drops the kept one.
    await page.click("#screen");
    await page.waitForTimeout(playAgainDeafMs + 300);
    await press(page, "Enter");
    await phaseIs(page, "title");
    await leaveInPlay(["ArrowRight"]);
    await phaseIs(page, "continue");
    await page.click("#screen");
    await press(page, "x");
    await waitForScreen(page, "the title after a new game was chosen", sameAs(refs.title));
    assert.equal(await page.evaluate(() => window.kovraPage.phase), "title");
    assert.equal(await keptLeft(page), null, "the game chosen against is still kept");

    // Kept games that cannot be continued: one line, a new game, the kept game left as it was.
    const version = /^# replay of kovra (\S+)\n/.exec(first.kept.replay)[1];
    const cases = [
      ["another version's", JSON.stringify({ date: "2026-12-21 09:30",
        replay: first.kept.replay.replace(`kovra ${version}`, "kovra 0.0.1") }),
      /^The game left on 2026-12-21 09:30 cannot be continued: it was recorded by kovra 0\.0\.1 and this is kovra /],
      ["a damaged replay", JSON.stringify({ date: "2026-12-21 09:30",
        replay: first.kept.replay.replace(/\nclock:/, "\nclock:99:") }),
      /^The game left on 2026-12-21 09:30 cannot be continued: it is damaged: /],
      ["not the page's keeping", "{not json", /^The game kept in this browser for continuing is damaged/],
    ];
    for (const [what, stored, line] of cases) {
      await page.evaluate(([k, v]) => localStorage.setItem(k, v), [leftKey, stored]);
      await page.reload();
      await stateIs(page, "running");
      await page.click("#screen");
      await phaseIs(page, "title");
      assert.match(await page.textContent("#left-game"), line, what);
      assert.equal(await keptLeft(page), stored, `${what}: the kept game was changed`);
    }

    // A browser's storage with no room left: the game in play cannot be kept, and the page says
    // so; once there is room, it is kept again and the line goes.
    await page.evaluate(() => {
      for (let size = 1 << 24, n = 0; size >= 16; size >>= 1) {
        try {
          for (;;) localStorage.setItem(`kovra-filler-${n++}`, "x".repeat(size));
        } catch {
          // full at this size: smaller ones next
        }
      }
    });
    await press(page, "x");
    await phaseIs(page, "question");
    await press(page, "n");
    await phaseIs(page, "play");
    await page.waitForFunction(() => window.kovraPage.leftKept === false, null, { timeout: 5000 })
      .catch(() => assert.fail("a game that could not be kept was said to be kept"));
    assert.match(await page.textContent("#left-game"),
      /^This game cannot be kept in the browser for continuing after a reload: /);
    await page.evaluate(() => {
      for (const k of Object.keys(localStorage)) if (k.startsWith("kovra-filler-")) localStorage.removeItem(k);
    });
    await page.waitForFunction(() => window.kovraPage.leftKept > 0, null, { timeout: 5000 })
      .catch(() => assert.fail("the game was not kept once there was room"));
    assert.equal(await page.textContent("#left-game"), "");
    assert.match(JSON.parse(await keptLeft(page)).replay, /^# left in play after frame \d+$/m);
    console.log(`continuing: left after frame ${first.frame}, brought back to its picture and ` +
      `held; the continued replay (${outcome.frames} frames, score ${outcome.score}) reproduces ` +
      "the game");
  }));
}

async function main() {
  const refs = {
    title: readPgm(join(opts.refs, "title.pgm")),
    question: readPgm(join(opts.refs, "question.pgm")),
    score: readPgm(join(opts.refs, "score.pgm")),
    frames: readdirSync(join(opts.refs, "frames")).filter((f) => f.endsWith(".pgm"))
      .map((f) => ({ frame: parseInt(f, 10), screen: readPgm(join(opts.refs, "frames", f)) }))
      .sort((a, b) => a.frame - b.frame),
  };
  assert.ok(refs.frames.length > 0, "no frames from the runner");
  const clock = /^(\d\d):(\d\d):(\d\d)\.(\d\d)$/.exec(opts.start);
  assert.ok(clock, `--start ${opts.start} is not HH:MM:SS.CC`);
  const server = await serveFolder(opts.page);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
  const problems = [];
  const outside = [];
  // The game seeds its ships from the time of day. With the browser's clock held at the runner's
  // start time the page plays the runner's game; the start time is one whose ships leave the
  // freighter alive far longer than this test plays.
  try {
    await withPage(browser, "failure.png", {
      viewport: { width: 1400, height: 1000 }, clock: START
    }, async (page) => {
      page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
      page.on("console", (m) => {
        if (m.type() === "error") problems.push(`console error: ${m.text()}`);
      });
      page.on("request", (r) => {
        if (!r.url().startsWith(url) && !r.url().startsWith("data:")) outside.push(r.url());
      });
      if (wanted("play")) {
        await page.goto(url);
        await page.waitForFunction(() => document.body.dataset.state === "running", null,
          { timeout: 20000 });

        // Sound waits for the player's first gesture; the page says so.
        assert.match(await page.textContent("#audio"), /first key press or click/);
        assert.equal(await page.evaluate(() => window.kovraPage.audio), "waiting");

        // The page says how to start, and asks for a click when the picture lacks the keyboard.
        await page.locator("#status").click();
        assert.match(await page.textContent("#status"), /Click the picture/);
        await page.click("#screen");
        assert.match(await page.textContent("#status"), /Press any key to start/);
        assert.equal(await page.evaluate(() => document.activeElement.id), "screen");

        // The title, once its animation is over, is the runner's title to the pixel.
        await waitForScreen(page, "the title", sameAs(refs.title));
        // The visible canvas shows the picture letterboxed at 4:3.
        const shown = await shownColours(page, [[20, 340]]);
        assert.ok(Math.abs(shown.ratio - 4 / 3) < 0.02, `canvas aspect ${shown.ratio}`);
        assert.ok(shown.whole && shown.centred, JSON.stringify(shown));
        assert.deepEqual(shown.colours, ["000000"]);

        // Alt+Enter puts the picture on the whole screen and back, and the game never hears it: the
        // title stays.
        await press(page, "Alt+Enter");
        await page.waitForFunction(() => document.fullscreenElement?.id === "stage", null,
          { timeout: 5000 });
        await page.waitForTimeout(300);
        await waitForScreen(page, "the title in full screen", sameAs(refs.title));
        const full = await shownColours(page, [[20, 340]]);
        assert.equal(full.colours[0], "000000");
        assert.ok(Math.abs(full.ratio - 4 / 3) < 0.02 && full.whole && full.centred,
          `full screen: ${JSON.stringify(full)}`);
        await press(page, "Alt+Enter");
        await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });
        await page.waitForTimeout(300);
        await waitForScreen(page, "the title after full screen", sameAs(refs.title));

        // Any key leaves the title; the briefing question is the runner's too. Declining it starts
        // the game.
        await press(page, "x");
        await page.waitForFunction(() => /Press Y for the briefing/.test(
          document.getElementById("status").textContent), null, { timeout: 10000 });
        await waitForScreen(page, "the briefing question", sameAs(refs.question));
        assert.equal(await page.evaluate(() => window.kovraPage.audio), "running",
          "sound did not start with the first gesture");
        assert.equal(await page.textContent("#audio"), "");
        await press(page, "n");

        // The cockpit panel: bevels, gauge scales, the laser lamp and the long-range disc's rim.
        const panel = await waitForScreen(page, "the cockpit", (s) =>
          (at(s, 320, 5) === 9 && crosshairAt(s, crosshairX(0), crosshairY(0))) ||
          `top bevel ${at(s, 320, 5)}, no crosshair at ${crosshairX(0)},${crosshairY(0)}`);
        // Played without keys, every picture the page shows is the end of one of the runner's frames:
        // the same ships from the same clock, moved and drawn the same, pixel for pixel.
        for (let look = 0; look < 3; look++) {
          const s = await screen(page);
          const best = refs.frames.map((f) => ({ frame: f.frame, d: differences(s, f.screen) }))
            .sort((a, b) => a.d.length - b.d.length)[0];
          assert.equal(best.d.length, 0, `the page's play matches no frame of the runner's; the ` +
            `nearest, frame ${best.frame}, differs at ${best.d.slice(0, 5).join(" ")}`);
          await page.waitForTimeout(300);
        }

        const known = [
          ["top bevel", 320, 5, 9], ["left bevel", 5, 100, 1], ["right bevel", 634, 100, 1],
          ["bottom bevel", 400, 160, 8],
          ["AntiHydrogen red", 50, 175, 4], ["AntiHydrogen yellow", 90, 175, 14],
          ["AntiHydrogen green", 130, 175, 2], ["Laser Temp green", 200, 215, 2],
          ["Laser Temp red", 280, 215, 4], ["Hull Temp yellow", 240, 255, 14],
          ["lamp box", 349, 3, 15], ["lamp off", 352, 6, 0],
          ["rim left", 420, 250, 15], ["rim right", 580, 250, 15], ["rim top", 500, 188, 15],
          ["rim bottom", 500, 312, 15], ["X bar's edge", 325, 230, 15],
          ["below the cockpit", 320, 330, 0],
        ];
        for (const [what, x, y, colour] of known) {
          assert.equal(at(panel, x, y), colour, `${what} at (${x},${y})`);
        }
        // On the visible canvas, enlarged, the panel keeps the adapter's colours.
        const enlarged = await shownColours(page, [[150, 5], [5, 100], [400, 160], [50, 175]]);
        assert.deepEqual(enlarged.colours, ["5555ff", "0000aa", "555555", "aa0000"]);

        // The marker under the current location: location 1 at x 5, location 2 at x 77, row 317.
        const markerAt = (s, x) => at(s, x + 4, 317) !== at(s, x + 4, 318);
        assert.ok(markerAt(panel, 5) && !markerAt(panel, 77), "the marker is not under location 1");

        // Twenty Left arrows arrive at once, faster than frames: the type-ahead buffer keeps fifteen
        // and the laser turns 15 degrees left. Each is kept from the browser.
        const prevented = await dispatchKeys(page,
          Array.from({ length: 20 }, () => ({ key: "ArrowLeft", code: "ArrowLeft" })));
        assert.deepEqual(prevented, Array(20).fill(true));
        await waitForScreen(page, "the crosshair after fifteen Left arrows", (s) =>
          crosshairAt(s, crosshairX(15), crosshairY(0)) ||
          `no crosshair at ${crosshairX(15)},${crosshairY(0)}`);
        // A held PgUp's repeats are not queued while its first press still waits: up 10 degrees.
        await dispatchKeys(page, [{ key: "PageUp", code: "PageUp" },
          ...Array.from({ length: 3 }, () => ({ key: "PageUp", code: "PageUp", repeat: true }))]);
        // Two Ctrl+Left, typed for real, turn it 20 degrees further.
        await press(page, "Control+ArrowLeft", 2);
        const turned = await waitForScreen(page, "the crosshair after the turn", (s) =>
          crosshairAt(s, crosshairX(35), crosshairY(10)) ||
          `no crosshair at ${crosshairX(35)},${crosshairY(10)}`);
        assert.ok(!crosshairAt(turned, crosshairX(0), crosshairY(0)), "the first crosshair stayed");
        assert.ok(!crosshairAt(turned, crosshairX(15), crosshairY(0)), "a crosshair stayed");

        // What showing the game costs the page's main thread in play, at two viewports (the laser
        // aimed to and fro, and back where it was).
        const cpu = [];
        for (const [width, height] of [[1280, 900], [2560, 1440]]) {
          await page.setViewportSize({ width, height });
          await page.waitForTimeout(1000);
          cpu.push(`${width}x${height} ${(await mainThreadCpu(page, 6)).toFixed(2)} %`);
        }
        console.log(`page main thread CPU in play (of one core): ${cpu.join(", ")}`);
        await page.setViewportSize({ width: 1400, height: 1000 });
        await waitForScreen(page, "the crosshair back after aiming to and fro", (s) =>
          crosshairAt(s, crosshairX(35), crosshairY(10)) ||
          `no crosshair at ${crosshairX(35)},${crosshairY(10)}`);

        // Space switches the laser on: the lamp turns red; a few seconds of play pass.
        await press(page, " ");
        await waitForScreen(page, "the laser lamp", (s) =>
          at(s, 352, 6) === 4 || `lamp ${at(s, 352, 6)}`);
        await page.waitForTimeout(1000);

        // K, the key the guide leaves out, destroys ship 1 here: its flash on the long-range scan
        // sounds the speaker at 440 Hz, and the tone ends with the flash. The moments of the
        // program's calls are kept too, on the page's clock, as each call hands its tone over.
        await page.evaluate(() => {
          const handOver = Module.onTone;
          window.kovraToneCalls = [];
          Module.onTone = (hz, at) => {
            window.kovraToneCalls.push(performance.now() / 1000);
            handOver(hz, at);
          };
        });
        await press(page, "k");
        await page.waitForFunction(() => window.kovraPage.tones.includes(440), null,
          { timeout: 10000 });
        await page.waitForTimeout(200);
        const speaker = await page.evaluate(() => ({
          tones: window.kovraPage.tones,
          times: window.kovraPage.toneTimes,
          calls: window.kovraToneCalls,
          hz: Module.kovraSpeaker.osc.frequency.value,
          gain: Module.kovraSpeaker.gain.gain.value,
          state: Module.kovraSpeaker.ctx.state,
        }));
        // (Tones come in pairs, on and off; the laser may have burst a ship of its own meanwhile.)
        assert.ok(speaker.tones.length >= 2 && speaker.tones.every((hz, i) =>
          i % 2 === 1 ? hz === 0 : hz === 440 || hz === 880), `tones ${speaker.tones}`);
        // Each flash's tone lasts its 40 ms delay on the sound's clock, and exactly as long as the
        // program held it: a busy machine wakes the delay late by any amount, but the tone follows
        // the calls (within the 2 ms by which a busy page may read its clock late in a call).
        // The calls are the last of the tones, those since K.
        const first = speaker.times.length - speaker.calls.length;
        let held = 0;
        for (let i = 0; i + 1 < speaker.times.length; i += 2) {
          const ms = 1000 * (speaker.times[i + 1] - speaker.times[i]);
          assert.ok(ms >= 39.9, `a tone of ${ms} ms`);
          if (i >= first) {
            const heldMs = 1000 * (speaker.calls[i + 1 - first] - speaker.calls[i - first]);
            assert.ok(Math.abs(ms - heldMs) <= 2, `a tone of ${ms} ms held for ${heldMs} ms`);
            ++held;
          }
        }
        assert.ok(held > 0, "no tone since K");
        console.log(`tone lengths (ms): ${speaker.times.map((t, i, a) => i % 2 ? null :
          (1000 * (a[i + 1] - t)).toFixed(2)).filter((x) => x !== null).join(" ")}`);
        assert.equal(speaker.hz, 440);
        assert.equal(speaker.gain, 0, "the tone still sounds");
        assert.equal(speaker.state, "running");

        // Key 2 warps to location 2: the marker moves under its name.
        await press(page, "2");
        await waitForScreen(page, "the warp", (s) =>
          (markerAt(s, 77) && !markerAt(s, 5)) || "the marker did not move to location 2");
        await page.waitForTimeout(1000);

        // Q ends play; the score screen shows the verdict, the penalty for quitting and the total's
        // label as the runner draws them for a quit. The kill count and the numbers are left out:
        // the page's game may have hit something.
        await press(page, "q");
        await waitForScreen(page, "the score screen",
          sameAs(refs.score, [[0, 96, 639, 109], [395, 95, 639, 170]]));
        assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
        await press(page, "Enter");
        await endAtPlayAgain(page);
        assert.equal(await page.evaluate(() => window.kovraPage.exitCode), 0);
        assert.match(await page.textContent("#status"), /The game is over/);

        // Without Web Audio the page says the game plays silently, and the game still runs.
        const silent = await browser.newPage();
        await silent.addInitScript(() => {
          delete window.AudioContext;
          delete window.webkitAudioContext;
        });
        await silent.goto(url);
        await silent.waitForFunction(() => document.body.dataset.state === "running", null,
          { timeout: 20000 });
        assert.match(await silent.textContent("#audio"), /Sound is not available/);
        await waitForScreen(silent, "the title without sound", sameAs(refs.title));
        await silent.close();

        // A canvas that cannot draw: the program's own message stands on the page.
        const blind = await browser.newPage();
        await blind.addInitScript(() => {
          HTMLCanvasElement.prototype.getContext = () => null;
        });
        await blind.goto(url);
        await blind.waitForFunction(() => document.body.dataset.state === "failed", null,
          { timeout: 20000 });
        assert.equal(await blind.textContent("#status"),
          "kovra: cannot open the 640x350 graphics screen: the page has no canvas #screen that can draw");
        await blind.close();

        // Without WebAssembly the page says so and loads nothing more.
        const old = await browser.newPage();
        await old.addInitScript(() => {
          delete window.WebAssembly;
        });
        await old.goto(url);
        assert.equal(await old.evaluate(() => document.body.dataset.state), "failed");
        assert.match(await old.textContent("#status"), /cannot run WebAssembly/);
        assert.equal(await old.evaluate(() => typeof window.Module), "undefined");
        await old.close();
      }

      if (wanted("pause")) await pauseAndHints(browser, url);
      if (wanted("layout")) await wholePicture(browser, url);
      if (wanted("offline")) await installedAndOffline(browser);
      if (opts.zip && wanted("zip")) await zipForGameSites(browser, opts.zip, refs);
      if (opts.runner && wanted("watch")) await watchingAReplay(browser, url);
      if (opts.runner && wanted("touch")) {
        for (const [width, height] of [[844, 390], [1180, 820]]) {
          await onScreenControls(browser, url, width, height);
        }
      }
      if (opts.runner && wanted("keeping")) await keepingAGame(browser, url);
      if (wanted("settings")) await playerSettings(browser, url, refs);
      if (opts.runner && wanted("again")) await playingAgain(browser, url);
      if (opts.runner && wanted("back")) await steppingBack(browser, url);
      if (opts.runner && wanted("continue")) await continuingAfterReload(browser, url, refs);
    });
  } finally {
    await browser.close();
    server.close();
  }
  assert.deepEqual(problems, [], "the page reported errors");
  assert.deepEqual(outside, [], "the page fetched from elsewhere");
  console.log("web page test: passed");
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
