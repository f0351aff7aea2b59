// The page as an installable app: its manifest (portrait, icons) and its service worker, which keeps the
// game's files so that a later visit plays with the network off and a newly served build replaces the
// kept one. In Debian's Chromium, on a copy of the built page (SPLITRAIL_PAGE, default build/web) that the
// test changes to stand for a new build.
import assert from "node:assert/strict";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import { openPage, usePage, waitForPaints } from "./browser.mjs";

let copy;
// A copy of the page, which the tests change to stand for a new build.
const shared = usePage({
  prepare: (dir) => {
    assert.ok(existsSync(join(dir, "sw.js")), `no service worker in ${dir}: build the web preset`);
    copy = mkdtempSync(join(tmpdir(), "splitrail-offline-"));
    cpSync(dir, copy, { recursive: true });
    return copy;
  },
});

after(() => {
  if (copy) rmSync(copy, { recursive: true, force: true });
});

/** The names of the page's caches once the worker controls the page and has filled one. */
async function keptCaches(page) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  return page.evaluate(() => caches.keys());
}

test("the manifest asks for portrait and names icons that are served", async () => {
  const manifest = JSON.parse(readFileSync(join(copy, "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.orientation, "portrait");
  assert.equal(manifest.start_url, "./");
  const { context, page } = await openPage(shared.browser);
  try {
    await page.goto(shared.server.url);
    assert.equal(await page.locator('link[rel="manifest"]').getAttribute("href"), "manifest.webmanifest");
    for (const icon of manifest.icons) {
      const response = await page.request.get(shared.server.url + icon.src);
      assert.equal(response.status(), 200, icon.src);
      const png = await response.body();
      const [width, height] = icon.sizes.split("x").map(Number);
      // A PNG's IHDR holds its size, big-endian, at bytes 16 and 20.
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [width, height], icon.src);
    }
  } finally {
    await context.close();
  }
});

test("a second visit plays with the network off, and a new build served replaces the kept one", { timeout: 240000 }, async () => {
  const { context, page, problems } = await openPage(shared.browser);
  try {
    await page.goto(shared.server.url);
    await waitForPaints(page, 3);
    const first = await keptCaches(page);
    assert.equal(first.length, 1);

    await context.setOffline(true);
    await page.reload();
    await waitForPaints(page, 10);
    assert.equal(await page.evaluate(() => window.splitrail.level), 1, "the game plays offline");
    await page.touchscreen.tap(270, 760);
    await page.waitForFunction(() => window.splitrail.frames > 60, null, { timeout: 30000 });

    // A new build: another fingerprint in the worker, and a page that says which build it is.
    await context.setOffline(false);
    const sw = readFileSync(join(copy, "sw.js"), "utf8");
    writeFileSync(join(copy, "sw.js"), sw.replace(/const build = "[^"]*"/, 'const build = "next"'));
    const html = readFileSync(join(copy, "index.html"), "utf8");
    writeFileSync(join(copy, "index.html"), html.replace("<title>", '<meta name="build" content="next"><title>'));
    await page.reload();
    await waitForPaints(page, 3);
    // The browser finds the new worker as the page loads; it takes over once it holds every file.
    const deadline = Date.now() + 120000;
    while (!(await page.evaluate(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === "splitrail-next" &&
        (await (await caches.open(names[0])).keys()).length === 8;
    }))) {
      assert.ok(Date.now() < deadline, `the new build is not kept: ${await page.evaluate(async () =>
        JSON.stringify(await Promise.all((await caches.keys()).map(async (name) =>
          [name, (await (await caches.open(name)).keys()).map((key) => key.url)]))))}`);
      await page.waitForTimeout(500);
    }

    await context.setOffline(true);
    await page.reload();
    await waitForPaints(page, 3);
    assert.equal(await page.locator('meta[name="build"]').getAttribute("content"), "next",
      "offline, the page is the new build's");
    // Offline, the analytics upload fails quietly; nothing else may complain.
    assert.deepEqual(problems.filter((line) => !/analytics|ERR_INTERNET_DISCONNECTED|Failed to fetch/i.test(line)), []);
  } finally {
    await context.close();
  }
});
