// The page's figures, in Debian's Chromium with software WebGL at 540 x 960 (SPLITRAIL_PAGE, default
// build/web): frames a second while the bot plays level 1 (paints, and game frames of a 60th of a second),
// the size of what a visit downloads, raw and gzip-compressed as the test server sends it, and the time
// from the start of a visit to its first drawn frame (median of a few fresh visits).
import { readFileSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { launch, openPage, waitForPaints } from "./browser.mjs";
import { compressedCopy, serve } from "./server.mjs";

const pageDir = process.env.SPLITRAIL_PAGE ?? resolve(import.meta.dirname, "../../build/web");
const seconds = Number(process.env.SPLITRAIL_BENCH_SECONDS ?? 15);

function kib(bytes) {
  return (bytes / 1024).toFixed(0).padStart(6) + " KiB";
}

console.log("transfer of a visit (gzip as served):");
let raw = 0;
let packed = 0;
for (const file of ["index.html", "index.js", "index.wasm", "index.data"]) {
  const path = join(pageDir, file);
  const bytes = readFileSync(path);
  // What the server sends: the build's compressed copy where it has one.
  const packedCopy = await compressedCopy(path, statSync(path));
  const gzip = packedCopy ? statSync(packedCopy).size : gzipSync(bytes).length;
  raw += bytes.length;
  packed += gzip;
  console.log(`  ${file.padEnd(11)} ${kib(bytes.length)} raw ${kib(gzip)} gzip`);
}
console.log(`  ${"total".padEnd(11)} ${kib(raw)} raw ${kib(packed)} gzip`);

const server = await serve(pageDir);
const browser = await launch();
try {
  const starts = [];
  for (let visit = 0; visit < 3; ++visit) {
    const { context, page } = await openPage(browser);
    await page.goto(server.url);
    await waitForPaints(page, 1);
    starts.push(await page.evaluate(() => window.splitrail.firstPaintMs));
    await context.close();
  }
  starts.sort((a, b) => a - b);
  console.log(`start to first frame: ${starts[1].toFixed(0)} ms (median of 3; ${starts.map((s) => s.toFixed(0)).join(", ")})`);

  const { context, page } = await openPage(browser);
  await page.goto(server.url + "?autoplay");
  await waitForPaints(page, 60);
  const before = await page.evaluate(() => ({ paints: window.splitrail.paints, frames: window.splitrail.frames, at: performance.now() }));
  await page.waitForTimeout(seconds * 1000);
  const after = await page.evaluate(() => ({ paints: window.splitrail.paints, frames: window.splitrail.frames, at: performance.now(), results: window.splitrail.results }));
  const elapsed = (after.at - before.at) / 1000;
  console.log(`level 1 played by the bot, ${elapsed.toFixed(1)} s: ${((after.paints - before.paints) / elapsed).toFixed(1)} paints/s, ` +
    `${((after.frames - before.frames) / elapsed).toFixed(1)} game frames/s (60 is real time)`);
  if (after.results.length > 0) console.log(`  ended meanwhile: ${after.results[0]}`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
