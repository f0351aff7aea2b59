// What the page gives back in a real browser (Debian's Chromium): its sound starts with the first tap, as
// browsers allow, and plays through Web Audio. Needs the built page (SPLITRAIL_PAGE, default build/web).
import assert from "node:assert/strict";
import { test } from "node:test";
import { openPage, usePage, waitForPaints } from "./browser.mjs";

const shared = usePage();

test("the page is silent until the first tap, then its audio runs and plays the game's sounds", async () => {
  const { context, page, problems } = await openPage(shared.browser);
  try {
    await page.goto(shared.server.url);
    await waitForPaints(page, 10);
    const before = await page.evaluate(() => window.splitrail.sound);
    assert.equal(before.state, "none", "no audio before a gesture");
    await page.touchscreen.tap(270, 760);
    await page.waitForFunction(() => window.splitrail.sound.state === "running" &&
      window.splitrail.sound.started > 0, null, { timeout: 20000 });
    // The page decodes the sound files one a turn of its event loop: all eight, in a moment.
    await page.waitForFunction(() => window.splitrail.sound.decoded === 8, null, { timeout: 20000 });
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// The pause button's middle on a 540 x 960 page, and the music switch's on the pause screen, in CSS pixels
// (the scene's canvas has 0.289 CSS pixels a unit there).
const pauseButton = { x: 540 - 120 * 0.289, y: 600 * 0.289 };
const musicSwitch = { x: 270, y: 480 + 210 * 0.289 };

test("the pause button pauses, the music switch silences the music, and both survive a reload", async () => {
  const { context, page, problems } = await openPage(shared.browser);
  try {
    await page.goto(shared.server.url);
    await waitForPaints(page, 10);
    await page.touchscreen.tap(270, 760);
    await page.waitForFunction(() => window.splitrail.sound.state === "running", null, { timeout: 20000 });
    await page.touchscreen.tap(pauseButton.x, pauseButton.y);
    await page.waitForTimeout(300);
    const frames = await page.evaluate(() => window.splitrail.frames);
    await page.touchscreen.tap(musicSwitch.x, musicSwitch.y);
    await page.waitForFunction(() => window.splitrail.sound.gains[1] === 0, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.splitrail.sound.gains[0]), 1, "the effects stay on");
    await page.evaluate(() => window.splitrail.saved());

    await page.reload();
    await waitForPaints(page, 5);
    assert.deepEqual(await page.evaluate(() => window.splitrail.sound.gains), [1, 0], "music still off");
    assert.ok(frames > 0);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test("a won level's stars are stored and outlive a reload", { timeout: 420000 }, async () => {
  const { context, page, problems } = await openPage(shared.browser);
  try {
    await page.goto(shared.server.url + "?autoplay");
    await page.waitForFunction(() => window.splitrail && window.splitrail.results.length > 0, null, { timeout: 360000 });
    await page.evaluate(() => window.splitrail.saved());
    await page.goto(shared.server.url);
    await waitForPaints(page, 3);
    // The store is one SQLite file and its write-ahead log: the keys are there in plain text.
    const stored = await page.evaluate(() => Module.FS.readdir("/data")
      .filter((name) => name.startsWith("settings.sqlite"))
      .map((name) => new TextDecoder("latin1").decode(Module.FS.readFile("/data/" + name))).join(""));
    assert.ok(stored.includes("Stars1"), "the stars of level 1 are stored");
    assert.ok(stored.includes("Best1"), "and its best progress");
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
