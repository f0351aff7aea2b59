// What the page gives back in a real browser (Debian's Chromium): its sound starts with the first tap, as
// browsers allow, and plays through Web Audio. Needs the built page (SPLITRAIL_PAGE, default build/web).
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { launch, openPage, waitForPaints } from "./browser.mjs";
import { serve } from "./server.mjs";

const root = resolve(import.meta.dirname, "../..");
const pageDir = process.env.SPLITRAIL_PAGE ?? join(root, "build/web");

let server;
let browser;

before(async () => {
  assert.ok(existsSync(join(pageDir, "index.html")), `no page in ${pageDir}: build the web preset`);
  server = await serve(pageDir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test("the page is silent until the first tap, then its audio runs and plays the game's sounds", async () => {
  const { context, page, problems } = await openPage(browser);
  try {
    await page.goto(server.url);
    await waitForPaints(page, 10);
    const before = await page.evaluate(() => window.splitrail.sound);
    assert.equal(before.state, "none", "no audio before a gesture");
    await page.touchscreen.tap(270, 760);
    await page.waitForFunction(() => window.splitrail.sound.state === "running" &&
      window.splitrail.sound.started > 0, null, { timeout: 20000 });
    const sound = await page.evaluate(() => window.splitrail.sound);
    assert.ok(sound.decoded >= 5, `${sound.decoded} sounds decoded`);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
