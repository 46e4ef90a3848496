// The page's server and the published folder, without a browser: build-web/site/ holds exactly the
// page's files; the server answers those and nothing else of the build tree (its own files, the
// emscripten cache's links, paths that climb out, a link to a file or a folder all answer 404);
// script/web serves the published folder, and a port in use or a bad port ends in one line naming
// the port and KOVRA_WEB_PORT, with status 2.
//
//   node server_test.mjs --build build-web
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { lstatSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

import { serveFolder } from "./static_server.mjs";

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

// The published folder: the files of web/, kovra.js and kovra.wasm, plain copies of the built ones.
const pageNames = [...readdirSync(join(repo, "web")), "kovra.js", "kovra.wasm"].sort();
assert.ok(pageNames.includes("index.html") && pageNames.includes("page.js"));
assert.deepEqual(readdirSync(site).sort(), pageNames, "build-web/site/ holds other files than the page's");
for (const name of pageNames) {
  assert.ok(lstatSync(join(site, name)).isFile(), `site/${name} is not a plain file`);
  assert.ok(readFileSync(join(site, name)).equals(readFileSync(join(build, name))), `site/${name} differs`);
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
for (const bad of ["http", "70000", "-1"]) {
  const r = await run("node", ["tests/web/static_server.mjs", site, bad]);
  assert.equal(r.status, 2, `port "${bad}"`);
  assert.match(r.stderr.trim(), new RegExp(`^[^\\n]*"${bad}"[^\\n]*KOVRA_WEB_PORT[^\\n]*$`));
}

// script/web serves the published folder.
{
  const child = spawn("script/web", [], { cwd: repo, env: { ...process.env, KOVRA_WEB_PORT: "0" } });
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
