// Serves the built page on 127.0.0.1: for a player (script/web) or for the browser test. It answers
// only the page's own files, the files of web/ and the game's kovra.js and kovra.wasm, each only
// when it is a plain file of the served folder: nothing else of a build tree, no folder listing, and
// nothing reached through a link.
//
//   node static_server.mjs FOLDER [PORT]      (PORT 0 picks a free one; default 8000)
//   node static_server.mjs --check PORT        (status 2 and one line when PORT cannot be served)
import { readdirSync } from "node:fs";
import { createServer } from "node:http";
import { lstat, readFile } from "node:fs/promises";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
};

// The names of the page's files: those of the page's source folder, and what the build adds.
export function pageFiles() {
  const source = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..", "web");
  const names = readdirSync(source, { withFileTypes: true })
    .filter((entry) => entry.isFile() && !entry.name.startsWith("."))
    .map((entry) => entry.name);
  return [...new Set([...names, "kovra.js", "kovra.wasm"])].sort();
}

// Starts serving the page of `root`; resolves to the server once it listens.
export function serveFolder(root, port = 0) {
  const base = resolve(root);
  const allowed = new Set(pageFiles());
  const server = createServer(async (req, res) => {
    const notFound = () => res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let name;
    try {
      // The request's path as sent (a URL parser would take "//name" for a host).
      const path = req.url.split(/[?#]/)[0];
      if (!path.startsWith("/")) throw new Error("not a path");
      name = decodeURIComponent(path).slice(1);
    } catch {
      notFound();
      return;
    }
    if (name === "") name = "index.html";
    if (!allowed.has(name)) {
      notFound();
      return;
    }
    try {
      const file = join(base, name);
      // lstat: a link is not one of the page's files, wherever it leads.
      if (!(await lstat(file)).isFile()) {
        notFound();
        return;
      }
      const body = await readFile(file);
      res.writeHead(200, {
        "Content-Type": types[extname(name)] ?? "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-cache",
        "X-Content-Type-Options": "nosniff",
      });
      res.end(req.method === "HEAD" ? undefined : body);
    } catch {
      notFound();
    }
  });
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
  if (!(port >= 0 && port <= 65535)) {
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
