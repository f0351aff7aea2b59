// The page's figures, in Debian's Chromium with software WebGL (SPLITRAIL_PAGE, default build/web): frames a
// second while the bot plays level 1 on a 390 x 844 page at device pixel ratios 1, 2 and 3
// (SPLITRAIL_BENCH_RATIOS) (paints, and game frames of a 60th of a second),
// the size of what a visit downloads, raw and gzip-compressed as the test server sends it, and the time
// from the start of a visit to its first drawn frame on a 390 x 844 page (median of SPLITRAIL_BENCH_VISITS
// fresh visits, 5 unless told), with the moments between: the code and data downloaded, the runtime ready
// (code compiled, data unpacked, saved progress read), the web host made (drawing context and renderers),
// the first scene loaded (level built), the first animation frame, its game frame run (then it draws).
// SPLITRAIL_PAGES=dirA,dirB measures two builds side by side, their
// visits taken in turn, so that a busy machine slows both alike.
import { readFileSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { gzipSync } from "node:zlib";
import { launch, openPage, waitForPaints } from "./browser.mjs";
import { compressedCopy, serve } from "./server.mjs";

const pageDirs = (process.env.SPLITRAIL_PAGES ?? process.env.SPLITRAIL_PAGE ??
  resolve(import.meta.dirname, "../../build/web")).split(",");
const seconds = Number(process.env.SPLITRAIL_BENCH_SECONDS ?? 15);
const visits = Number(process.env.SPLITRAIL_BENCH_VISITS ?? 5);
const phone = { width: 390, height: 844 };

function kib(bytes) {
  return (bytes / 1024).toFixed(0).padStart(6) + " KiB";
}

for (const pageDir of pageDirs) {
  console.log(`transfer of a visit (gzip as served), ${pageDir}:`);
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
}

/** One fresh visit: its moments in milliseconds from the start of the navigation. */
async function visit(browser, url) {
  const { context, page } = await openPage(browser, { viewport: phone });
  try {
    await page.goto(url);
    await waitForPaints(page, 1);
    return await page.evaluate(() => {
      const at = {};
      for (const entry of performance.getEntriesByType("resource")) {
        const file = entry.name.split("/").pop();
        if (file === "index.wasm" || file === "index.data") at[file] = entry.responseEnd;
      }
      for (const mark of performance.getEntriesByType("mark")) at[mark.name.replace("splitrail:", "")] = mark.startTime;
      at.first = window.splitrail.firstPaintMs;
      return at;
    });
  } finally {
    await context.close();
  }
}

/** The median of the values there are ("-" when a build marks no such moment). */
function median(values) {
  const sorted = values.filter((v) => v !== undefined).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)].toFixed(0) : "-";
}

const servers = await Promise.all(pageDirs.map((dir) => serve(dir)));
const browser = await launch();
try {
  // The browser's first visit also starts its GPU side: it is left out of the figures.
  await visit(browser, servers[0].url);
  const starts = pageDirs.map(() => []);
  for (let round = 0; round < visits; ++round) {
    for (let i = 0; i < pageDirs.length; ++i) starts[i].push(await visit(browser, servers[i].url));
  }
  const moments = [["index.wasm", "code downloaded"], ["index.data", "data downloaded"],
    ["runtime", "runtime ready"], ["host", "web host made"], ["scene", "first scene loaded"],
    ["first-game-frame", "first animation frame"], ["first-draw", "its game frame run"]];
  for (let i = 0; i < pageDirs.length; ++i) {
    const firsts = starts[i].map((s) => s.first);
    console.log(`start to first frame, ${pageDirs[i]}: ${median(firsts)} ms ` +
      `(median of ${visits}; ${firsts.map((s) => s.toFixed(0)).join(", ")})`);
    console.log("  " + moments.map(([key, what]) => `${what} ${median(starts[i].map((s) => s[key]))}`).join(", ") +
      " ms (medians)");
  }

  // The bot's level on a phone-sized page at each device pixel ratio: the page draws at most twice its CSS
  // size, less while its frames run long, and says at what scale it drew.
  const ratios = (process.env.SPLITRAIL_BENCH_RATIOS ?? "1,2,3").split(",").map(Number);
  for (let i = 0; i < pageDirs.length; ++i) for (const ratio of ratios) {
    const { context, page } = await openPage(browser, { viewport: phone, deviceScaleFactor: ratio });
    await page.goto(servers[i].url + "?autoplay");
    await waitForPaints(page, 60);
    const before = await page.evaluate(() => ({ paints: window.splitrail.paints, frames: window.splitrail.frames, at: performance.now() }));
    await page.waitForTimeout(seconds * 1000);
    const after = await page.evaluate(() => ({
      paints: window.splitrail.paints, frames: window.splitrail.frames, at: performance.now(),
      results: window.splitrail.results, scale: window.splitrail.drawScale,
      canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height],
    }));
    const elapsed = (after.at - before.at) / 1000;
    const scale = after.scale === undefined ? "full" : `x${after.scale.toFixed(2)}`;
    console.log(`${pageDirs[i]}: 390 x 844 at x${ratio}, level 1 by the bot, ${elapsed.toFixed(1)} s: ` +
      `${((after.paints - before.paints) / elapsed).toFixed(1)} paints/s, ` +
      `${((after.frames - before.frames) / elapsed).toFixed(1)} game frames/s (60 is real time), ` +
      `drawn at ${scale} (${after.canvas.join(" x ")} pixels)`);
    if (after.results.length > 0) console.log(`  ended meanwhile: ${after.results[0]}`);
    await context.close();
  }
} finally {
  await browser.close();
  await Promise.all(servers.map((server) => server.close()));
}
