// Serves the built page on 127.0.0.1: for a player (script/web) or for the browser test. It answers
// only the page's own files, the files of web/ and what the build adds (the game's kovra.js and
// kovra.wasm, the large icons), each only when it is a plain file of the served folder: nothing
// else of a build tree, no folder listing, and nothing reached through a link.
//
// Whatever a client sends, the server holds little: files are streamed from the disk as fast as the
// client reads them, a connection's requests are answered one after the other (a client that sends
// more than a few ahead without reading the answers is cut off), the connections at once are
// bounded, and an idle one is closed; what a closed connection held goes with it.
//
//   node static_server.mjs FOLDER [PORT]      (PORT from 1 to 65535; default 8000)
//   node static_server.mjs --check PORT        (status 2 and one line when PORT cannot be served)
import { constants, readdirSync } from "node:fs";
import { createServer } from "node:http";
import { open } from "node:fs/promises";
import { dirname, extname, join, resolve } from "node:path";
import { pipeline } from "node:stream";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
};

// What one client may hold: requests sent ahead of their answers on one connection, connections at
// once, and the seconds a connection may stay silent (neither reading nor sending).
export const limits = { pipelined: 16, connections: 64, idleSeconds: 30 };

// The files the build adds to those of the page's source folder.
export const builtFiles = ["kovra.js", "kovra.wasm", "icon-192.png", "icon-512.png"];

// The names of the page's files: those of the page's source folder, and what the build adds.
export function pageFiles() {
  const source = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..", "web");
  const names = readdirSync(source, { withFileTypes: true })
    .filter((entry) => entry.isFile() && !entry.name.startsWith("."))
    .map((entry) => entry.name);
  return [...new Set([...names, ...builtFiles])].sort();
}

// The page's file that a request's path names, or null.
function requestedName(url, allowed) {
  let name;
  try {
    // The request's path as sent (a URL parser would take "//name" for a host).
    const path = url.split(/[?#]/)[0];
    if (!path.startsWith("/")) return null;
    name = decodeURIComponent(path).slice(1);
  } catch {
    return null;
  }
  if (name === "") name = "index.html";
  return allowed.has(name) ? name : null;
}

// Answers one request; calls `done` once its answer is out or can never be (the connection went).
async function answer(base, allowed, req, res, done) {
  let finished = false;
  const end = () => {
    if (!finished) {
      finished = true;
      done();
    }
  };
  res.once("finish", end);
  res.once("close", end);
  const notFound = () => res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  const name = requestedName(req.url, allowed);
  if (name === null) {
    notFound();
    return;
  }
  let file = null;
  try {
    // O_NOFOLLOW: a link is not one of the page's files, wherever it leads; the file is checked
    // once it is open, so that what is sent is what was checked.
    file = await open(join(base, name), constants.O_RDONLY | constants.O_NOFOLLOW);
    const info = await file.stat();
    if (!info.isFile()) throw new Error("not a file");
    if (res.destroyed) throw new Error("the client went");
    res.writeHead(200, {
      "Content-Type": types[extname(name)] ?? "application/octet-stream",
      "Content-Length": info.size,
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    });
  } catch {
    await file?.close().catch(() => {});
    if (!res.destroyed) notFound();
    return;
  }
  if (req.method === "HEAD") {
    await file.close().catch(() => {});
    res.end();
    return;
  }
  // As fast as the client reads, no faster; the file is closed however the stream ends.
  pipeline(file.createReadStream({ highWaterMark: 64 * 1024 }), res, () => {});
}

// Starts serving the page of `root`; resolves to the server once it listens (port 0: a free one).
export function serveFolder(root, port = 0) {
  const base = resolve(root);
  const allowed = new Set(pageFiles());
  const queues = new WeakMap();  // a connection's requests waiting for the one being answered
  const server = createServer((req, res) => {
    const socket = req.socket;
    if (socket.destroyed) return;  // requests that came with those of a connection cut off
    let queue = queues.get(socket);
    if (queue === undefined) {
      queue = { waiting: [], busy: false };
      queues.set(socket, queue);
    }
    if (queue.waiting.length >= limits.pipelined) {
      // Far more requests than answers read: not a browser; the connection and all it holds go.
      queue.waiting.length = 0;
      socket.destroy();
      return;
    }
    queue.waiting.push([req, res]);
    const next = () => {
      if (queue.busy) return;
      const job = queue.waiting.shift();
      if (job === undefined || socket.destroyed) {
        queue.waiting.length = 0;
        return;
      }
      queue.busy = true;
      answer(base, allowed, job[0], job[1], () => {
        queue.busy = false;
        next();
      });
    };
    next();
  });
  server.maxConnections = limits.connections;
  server.timeout = limits.idleSeconds * 1000;  // a silent connection is closed
  server.keepAliveTimeout = 5000;
  server.headersTimeout = 10000;
  server.requestTimeout = 30000;
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => ok(server));
  });
}

// One line for a port that cannot be served, naming it and KOVRA_WEB_PORT; status 2.
function refusePort(port, error) {
  const other = `choose another with KOVRA_WEB_PORT, e.g. KOVRA_WEB_PORT=${port < 65535 ? port + 1 : 8001} script/web`;
  if (error.code === "EADDRINUSE") {
    console.error(`Kovra: port ${port} is in use; ${other}`);
  } else if (error.code === "EACCES") {
    console.error(`Kovra: port ${port} needs privileges; ${other}`);
  } else {
    console.error(`Kovra: cannot serve on 127.0.0.1:${port} (${error.message}); ${other}`);
  }
  process.exit(2);
}

// node static_server.mjs FOLDER [PORT] serves; node static_server.mjs --check PORT only says whether
// the port can be served (script/web asks before it builds).
if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const check = args[0] === "--check";
  const [root = ".", portText = "8000"] = check ? [".", args[1]] : args;
  const port = /^[0-9]+$/.test(portText ?? "") ? Number(portText) : NaN;
  if (!(port >= 1 && port <= 65535)) {
    console.error(`Kovra: "${portText}" is not a port number; set KOVRA_WEB_PORT to one from 1 to 65535`);
    process.exit(2);
  }
  let server;
  try {
    server = await serveFolder(root, port);
  } catch (error) {
    refusePort(port, error);
  }
  if (check) {
    server.close();
  } else {
    console.log(`Kovra is served at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  }
}
