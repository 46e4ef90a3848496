// The page's server and the published folder, without a browser: build-web/site/ holds exactly the
// page's files; the server answers those and nothing else of the build tree (its own files, the
// emscripten cache's links, paths that climb out, a link to a file or a folder all answer 404);
// script/web serves the published folder, and a port in use or a bad port (0 among them) ends in one
// line naming the port and KOVRA_WEB_PORT, with status 2. A flood of requests on one connection, or
// many connections, never make the server hold much, and what it held goes with the client.
//
//   node server_test.mjs --build build-web
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { lstatSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { connect, createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { offlineBuild, stampedWorker, workerName } from "./offline_files.mjs";
import { builtFiles, serveFolder } from "./static_server.mjs";

const { values: opts } = parseArgs({ options: { build: { type: "string" } } });
if (!opts.build) throw new Error("--build is missing");
const build = resolve(opts.build);
const site = join(build, "site");
const repo = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");

async function get(server, path, method = "GET") {
  const response = await fetch(`http://127.0.0.1:${server.address().port}${path}`, { method });
  return { status: response.status, type: response.headers.get("content-type"),
           body: Buffer.from(await response.arrayBuffer()) };
}

// Runs a command to its end: its status and its two outputs.
function run(command, args, env) {
  return new Promise((ok) => {
    const child = spawn(command, args, { cwd: repo, env: { ...process.env, ...env } });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (d) => (stdout += d));
    child.stderr.on("data", (d) => (stderr += d));
    child.on("close", (status) => ok({ status, stdout, stderr }));
  });
}

// A port of 127.0.0.1 held by someone else for the duration of `body`.
async function withPortInUse(body) {
  const holder = createServer();
  await new Promise((ok) => holder.listen(0, "127.0.0.1", ok));
  try {
    return await body(holder.address().port);
  } finally {
    holder.close();
  }
}

// A port of 127.0.0.1 that was free a moment ago.
async function freePort() {
  return withPortInUse(async (port) => port);
}

// The server as script/web runs it, in a process of its own, on a free port: { child, port }.
async function startServer(folder) {
  for (let attempt = 0; ; attempt++) {
    const port = await freePort();
    const child = spawn("node", ["tests/web/static_server.mjs", folder, String(port)],
      { cwd: repo, stdio: ["ignore", "pipe", "pipe"] });
    const started = await new Promise((ok) => {
      let text = "";
      child.stdout.on("data", (d) => {
        text += d;
        if (/served at/.test(text)) ok(true);
      });
      child.on("close", () => ok(false));
    });
    if (started) return { child, port };
    if (attempt === 5) throw new Error("the server would not start");
  }
}

// The resident memory of a process, in MB.
function residentMb(pid) {
  const m = /^VmRSS:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
  return Number(m[1]) / 1024;
}

// One connection that sends `count` GETs of `path` at once, pipelined. It reads nothing when
// `read` is false; else it collects what comes back. Resolves to { socket, received() }.
function pipelined(port, path, count, read) {
  const socket = connect(port, "127.0.0.1");
  const chunks = [];
  socket.on("error", () => {});
  socket.on("data", (d) => chunks.push(d));
  if (!read) socket.pause();
  const request = `GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n`;
  socket.write(request.repeat(count));
  return { socket, received: () => Buffer.concat(chunks) };
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The published folder: the files of web/ and those the build makes, plain copies of the built
// ones; the service worker's copy has the build's name and files written in.
const pageNames = [...readdirSync(join(repo, "web")), ...builtFiles].sort();
assert.ok(pageNames.includes("index.html") && pageNames.includes("page.js"));
assert.deepEqual(readdirSync(site).sort(), pageNames, "build-web/site/ holds other files than the page's");
const version = /^CMAKE_PROJECT_VERSION:STATIC=(.*)$/m.exec(readFileSync(join(build, "CMakeCache.txt"), "utf8"))[1];
const workerSource = readFileSync(join(build, workerName), "utf8");
const offline = offlineBuild(site, version, workerSource);
assert.match(offline.build, new RegExp(`^${version.replace(/\./g, "\\.")}-[0-9a-f]{12}$`));
assert.deepEqual(offline.files, pageNames.filter((n) => n !== workerName));
for (const name of pageNames) {
  assert.ok(lstatSync(join(site, name)).isFile(), `site/${name} is not a plain file`);
  const built = readFileSync(join(build, name));
  const want = name === workerName ? Buffer.from(stampedWorker(built.toString(), offline)) : built;
  assert.ok(readFileSync(join(site, name)).equals(want), `site/${name} differs`);
}
// The build's name follows every byte of the page.
{
  const scratch = mkdtempSync(join(tmpdir(), "kovra-offline-"));
  try {
    for (const name of ["index.html", "page.js", workerName]) {
      writeFileSync(join(scratch, name), readFileSync(join(site, name)));
    }
    const before = offlineBuild(scratch, version, workerSource);
    assert.notEqual(offlineBuild(scratch, version, `${workerSource} `).build, before.build,
      "a changed worker, the same build");
    writeFileSync(join(scratch, "page.js"), readFileSync(join(site, "page.js")).toString() + " ");
    assert.notEqual(offlineBuild(scratch, version, workerSource).build, before.build,
      "a changed page, the same build");
    assert.deepEqual(before.files, ["index.html", "page.js"]);
    assert.throws(() => stampedWorker("const build = 1;", before), /no place/);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// Served from the build tree itself, only the page's files answer.
{
  const server = await serveFolder(build);
  try {
    assert.equal(server.address().address, "127.0.0.1", "the server listens beyond this machine");
    const pages = [
      ["/", "index.html", "text/html; charset=utf-8"],
      ["/index.html", "index.html", "text/html; charset=utf-8"],
      ["/page.js", "page.js", "text/javascript; charset=utf-8"],
      ["/kovra.js", "kovra.js", "text/javascript; charset=utf-8"],
      ["/kovra.wasm", "kovra.wasm", "application/wasm"],
      ["/kovra.js?v=2", "kovra.js", "text/javascript; charset=utf-8"],
    ];
    for (const [path, file, type] of pages) {
      const r = await get(server, path);
      assert.equal(r.status, 200, path);
      assert.equal(r.type, type, path);
      assert.ok(r.body.equals(readFileSync(join(build, file))), `${path} is not ${file}`);
    }
    const head = await get(server, "/kovra.wasm", "HEAD");
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    // A file of the system's emscripten cache, which the build tree reaches through links.
    const cached = readdirSync(join(build, "em-cache", "sysroot", "include"))[0];
    assert.ok(cached, "the build tree has no emscripten cache to try");
    const refused = ["/CMakeCache.txt", "/compile_commands.json", "/Makefile", "/cmake_install.cmake",
      "/libkovra_game.a", "/CMakeFiles/", "/em-cache/", `/em-cache/sysroot/include/${cached}`,
      "/site/index.html", "/../CMakeLists.txt", "/%2e%2e/CMakeLists.txt", "/..%2fCMakeLists.txt",
      "/index.html/", "//index.html", "/INDEX.HTML", "/%", "/%00"];
    for (const path of refused) {
      assert.equal((await get(server, path)).status, 404, `${path} answered`);
    }
    assert.equal((await get(server, "/", "POST")).status, 405);
  } finally {
    server.close();
  }
}

// A page's name that is a link, to a file or to a folder, answers 404; a missing one too.
{
  const scratch = mkdtempSync(join(tmpdir(), "kovra-server-"));
  try {
    writeFileSync(join(scratch, "index.html"), "<p>page</p>");
    writeFileSync(join(scratch, "secret.txt"), "secret");
    symlinkSync(join(scratch, "secret.txt"), join(scratch, "page.js"));
    symlinkSync(build, join(scratch, "kovra.js"));
    const server = await serveFolder(scratch);
    try {
      assert.equal((await get(server, "/")).status, 200);
      for (const path of ["/page.js", "/kovra.js", "/kovra.wasm", "/secret.txt"]) {
        assert.equal((await get(server, path)).status, 404, `${path} answered`);
      }
    } finally {
      server.close();
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

// The port: in use, or no port at all, is one line naming it and KOVRA_WEB_PORT, and status 2.
await withPortInUse(async (port) => {
  const r = await run("script/web", [], { KOVRA_WEB_PORT: String(port) });
  assert.equal(r.status, 2, `script/web on a port in use: ${r.stderr}`);
  const lines = r.stderr.split("\n").filter((line) => line !== "");
  assert.equal(lines.length, 1, `not one line: ${r.stderr}`);
  assert.match(lines[0], new RegExp(`\\bport ${port}\\b.*KOVRA_WEB_PORT`));
});
for (const bad of ["http", "70000", "-1", "0"]) {
  const r = await run("node", ["tests/web/static_server.mjs", site, bad]);
  assert.equal(r.status, 2, `port "${bad}"`);
  assert.match(r.stderr.trim(), new RegExp(`^[^\\n]*"${bad}"[^\\n]*KOVRA_WEB_PORT[^\\n]*$`));
}

{
  const r = await run("node", ["tests/web/static_server.mjs", "--check", "0"]);
  assert.equal(r.status, 2, "the port check takes 0");
  assert.match(r.stderr.trim(), /^[^\n]*"0"[^\n]*KOVRA_WEB_PORT[^\n]*$/);
}

// Floods: the server's memory stays under 100 MB and falls back when the clients go.
{
  const { child, port } = await startServer(site);
  const wasm = readFileSync(join(site, "kovra.wasm"));
  try {
    // A few requests pipelined on one connection are all answered, in order, whole.
    const few = pipelined(port, "/kovra.wasm", 8, true);
    for (let waited = 0; few.received().length < 8 * wasm.length && waited < 10000; waited += 50) {
      await sleep(50);
    }
    few.socket.destroy();
    const answers = few.received().toString("latin1").split("HTTP/1.1 200 OK\r\n").slice(1);
    assert.equal(answers.length, 8, "not 8 answers to 8 pipelined requests");
    for (const a of answers) {
      const body = Buffer.from(a.slice(a.indexOf("\r\n\r\n") + 4), "latin1");
      assert.ok(body.subarray(0, wasm.length).equals(wasm), "a pipelined answer is not kovra.wasm");
    }

    await sleep(500);
    const baseline = residentMb(child.pid);
    let peak = baseline;
    const watch = setInterval(() => (peak = Math.max(peak, residentMb(child.pid))), 50);
    // 5000 GETs of kovra.wasm on one connection whose client reads nothing; then 300 connections
    // of 20 each, read by nobody either.
    const flood = [pipelined(port, "/kovra.wasm", 5000, false)];
    await sleep(2000);
    for (let i = 0; i < 300; i++) flood.push(pipelined(port, "/kovra.wasm", 20, false));
    await sleep(3000);
    // Meanwhile the server answers a player.
    const r = await fetch(`http://127.0.0.1:${port}/kovra.wasm`, { headers: { Connection: "close" } });
    assert.equal(r.status, 200);
    assert.ok(Buffer.from(await r.arrayBuffer()).equals(wasm), "kovra.wasm during the flood");
    clearInterval(watch);
    for (const f of flood) f.socket.destroy();
    // The memory the flood took goes back within seconds of the clients going.
    let after = residentMb(child.pid);
    const gone = Date.now();
    while (after >= baseline + 15 && Date.now() - gone < 20000) {
      await sleep(250);
      after = residentMb(child.pid);
    }
    console.log(`server memory: ${baseline.toFixed(1)} MB before the flood, peak ` +
      `${peak.toFixed(1)} MB, ${after.toFixed(1)} MB ${((Date.now() - gone) / 1000).toFixed(1)} s ` +
      "after the clients went");
    assert.ok(peak < 100, `the server grew to ${peak.toFixed(1)} MB under the flood`);
    assert.ok(after < baseline + 15, `the server holds ${after.toFixed(1)} MB after the clients went`);
  } finally {
    child.kill();
  }
}

// script/web serves the published folder.
{
  const child = spawn("script/web", [], { cwd: repo,
    env: { ...process.env, KOVRA_WEB_PORT: String(await freePort()) } });
  try {
    const url = await new Promise((ok, fail) => {
      let text = "";
      child.stdout.on("data", (d) => {
        text += d;
        const m = text.match(/served at (http:\/\/127\.0\.0\.1:[0-9]+\/)/);
        if (m) ok(m[1]);
      });
      child.on("close", (status) => fail(new Error(`script/web ended with ${status}: ${text}`)));
    });
    const page = await fetch(url);
    assert.equal(page.status, 200);
    assert.ok(Buffer.from(await page.arrayBuffer()).equals(readFileSync(join(site, "index.html"))));
    assert.equal((await fetch(`${url}kovra.wasm`)).status, 200);
    assert.equal((await fetch(`${url}CMakeCache.txt`)).status, 404);
  } finally {
    child.kill();
  }
}
console.log("server test passed");
