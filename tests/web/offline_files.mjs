// Writes into the published page's service worker the name of this build and the files it keeps
// for playing offline: the build is the version and a digest of every file of the page, so that
// any change to the page is a new build whose worker replaces the cached files.
//
//   node offline_files.mjs SITE VERSION
import { createHash } from "node:crypto";
import { readFileSync, readdirSync, renameSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const workerName = "service-worker.js";

// The build's name and the files the worker keeps, from the folder of the published page and the
// worker's own source (before its build is written in), which the digest follows too.
export function offlineBuild(site, version, workerSource) {
  const files = readdirSync(site, { withFileTypes: true })
    .filter((e) => e.isFile() && e.name !== workerName).map((e) => e.name).sort();
  const digest = createHash("sha256");
  digest.update(`${workerName}\0${workerSource}\0`);
  for (const name of files) {
    digest.update(`${name}\0${readFileSync(join(site, name)).length}\0`);
    digest.update(readFileSync(join(site, name)));
  }
  return { build: `${version}-${digest.digest("hex").slice(0, 12)}`, files };
}

// The worker's source with the build's name and its files written in.
export function stampedWorker(source, { build, files }) {
  if (!/^[0-9A-Za-z.+-]+$/.test(build)) throw new Error(`"${build}" is not a build's name`);
  for (const f of files) {
    if (!/^[0-9A-Za-z._-]+$/.test(f)) throw new Error(`"${f}" is not one of the page's names`);
  }
  const places = ['"@KOVRA_BUILD@"', '["@KOVRA_FILES@"]'];
  if (!places.every((p) => source.split(p).length === 2)) {
    throw new Error("the service worker has no place for the build's name and files");
  }
  return source.replace(places[0], JSON.stringify(build)).replace(places[1], JSON.stringify(files));
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [site, version] = process.argv.slice(2);
  if (!site || !version) {
    console.error("usage: node offline_files.mjs SITE VERSION");
    process.exit(2);
  }
  const worker = join(site, workerName);
  const source = readFileSync(worker, "utf8");
  const stamped = stampedWorker(source, offlineBuild(site, version, source));
  writeFileSync(`${worker}.new`, stamped);
  renameSync(`${worker}.new`, worker);
}
