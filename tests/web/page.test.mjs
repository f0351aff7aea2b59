// The page in a real browser (Debian's Chromium, software WebGL): it loads cleanly and shows the level,
// the bot wins level 1 with the result line the headless executable prints, the win outlives a reload,
// a finger's or the mouse's drag moves the legs without moving the page, and the canvas fits the window
// at the device's pixel ratio held to x2. Needs the built page (SPLITRAIL_PAGE, default build/web) and the native
// executable for the headless result (SPLITRAIL_EXECUTABLE, default build/release/splitrail).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { test } from "node:test";
import { openPage, usePage, waitForPaints } from "./browser.mjs";
import { decode, forEachPixel, isBackground, isLeg } from "./pixels.mjs";

const root = resolve(import.meta.dirname, "../..");
const executable = process.env.SPLITRAIL_EXECUTABLE ?? join(root, "build/release/splitrail");
// The bot's level takes some 35 s of game time; a loaded machine draws it slower than real time.
const levelTimeout = 300000;

const shared = usePage();

function headlessResult() {
  assert.ok(existsSync(executable), `no ${executable}: build the release preset`);
  const data = mkdtempSync(join(tmpdir(), "splitrail-web-test-"));
  try {
    const output = execFileSync(executable, ["--headless", "--autoplay", "--data-dir", data],
      { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
    return output.trim().split("\n").filter((line) => line.startsWith("level ")).at(-1);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

// The part of a portrait 540 x 960 screen where the track runs ahead of the runner.
const trackRegion = { x: 200, y: 160, width: 140, height: 480 };
// Around the runner's legs in play, below its swinging arms and its face (which share the legs' skin), and
// around them as it stands before the start.
const legRegion = { x: 90, y: 605, width: 360, height: 105 };
const standingLegRegion = { x: 200, y: 495, width: 140, height: 150 };

function count(image, region, predicate) {
  let n = 0;
  forEachPixel(image, region, (r, g, b) => { if (predicate(r, g, b)) ++n; });
  return n;
}

function legDifference(a, b) {
  let n = 0;
  forEachPixel(a, legRegion, (r, g, bl, x, y) => {
    const i = (y * b.width + x) * 4;
    if (isLeg(r, g, bl) !== isLeg(b.data[i], b.data[i + 1], b.data[i + 2])) ++n;
  });
  return n;
}

test("the page loads without a console error and shows the level", async () => {
  const { context, page, problems } = await openPage(shared.browser);
  try {
    await page.goto(shared.server.url);
    await waitForPaints(page, 10);
    assert.equal(await page.evaluate(() => window.splitrail.level), 1);
    assert.equal(await page.locator("#loading").count(), 0, "the loading bar is gone");
    const shot = await decode(page, await page.screenshot());
    assert.equal(shot.width, 540);
    const drawn = count(shot, trackRegion, (r, g, b) => !isBackground(r, g, b));
    assert.ok(drawn > trackRegion.width * trackRegion.height * 0.1,
      `only ${drawn} pixels of the track region are not sky or ground`);
    assert.ok(count(shot, standingLegRegion, isLeg) > 500, "the runner's legs show");
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test("the bot wins level 1 as headless does, and the win outlives a reload", { timeout: levelTimeout + 60000 }, async () => {
  const expected = headlessResult();
  assert.match(expected ?? "", /^level 1 \(levels\/Level01\): won after/);
  const { context, page, problems } = await openPage(shared.browser);
  try {
    await page.goto(shared.server.url + "?autoplay");
    await page.waitForFunction(() => window.splitrail && window.splitrail.results.length > 0, null,
      { timeout: levelTimeout });
    assert.equal((await page.evaluate(() => window.splitrail.results))[0], expected);
    assert.equal((await page.locator("#results").textContent()).split("\n")[0], expected);
    await page.evaluate(() => window.splitrail.saved());

    await page.goto(shared.server.url);
    await waitForPaints(page, 3);
    assert.equal(await page.evaluate(() => window.splitrail.level), 2);
    const analytics = await page.evaluate(() => Module.FS.readFile("/data/analytics.jsonl", { encoding: "utf8" }));
    const reports = analytics.trim().split("\n").map((line) => JSON.parse(line));
    assert.deepEqual(reports.slice(0, 2).map((report) => report.event), ["GameStarted", "GameFinished"]);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// A finger through the browser's own touch input (CDP), and the mouse, which plays as one finger.
const pointers = {
  finger: async (context, page) => {
    const cdp = await context.newCDPSession(page);
    const send = (type, x, y) => cdp.send("Input.dispatchTouchEvent",
      { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
    return { down: (x, y) => send("touchStart", x, y), move: (x, y) => send("touchMove", x, y), up: () => send("touchEnd") };
  },
  mouse: async (context, page) => ({
    down: async (x, y) => { await page.mouse.move(x, y); await page.mouse.down(); },
    move: (x, y) => page.mouse.move(x, y),
    up: () => page.mouse.up(),
  }),
};

for (const [name, makePointer] of Object.entries(pointers)) {
  test(`a ${name}'s drag moves the legs, the start taps, and the page stays put`, async () => {
    const { context, page, problems } = await openPage(shared.browser);
    try {
      await page.addInitScript(() => {
        window.vibrations = [];
        navigator.vibrate = (ms) => { window.vibrations.push(ms); return true; };
      });
      await page.goto(shared.server.url);
      await waitForPaints(page, 10);
      const pointer = await makePointer(context, page);

      await pointer.down(270, 760);
      await page.waitForTimeout(400);
      const held = await decode(page, await page.screenshot());
      await page.waitForTimeout(400);
      const stillHeld = await decode(page, await page.screenshot());
      for (let step = 1; step <= 10; ++step) {
        await pointer.move(270 + step * 18, 760);
        await page.waitForTimeout(30);
      }
      await page.waitForTimeout(400);
      const dragged = await decode(page, await page.screenshot());
      await pointer.up();

      const unmoved = legDifference(held, stillHeld);
      const moved = legDifference(stillHeld, dragged);
      assert.ok(moved > 400 && moved > 3 * unmoved,
        `the legs changed by ${moved} pixels under the drag, ${unmoved} without it`);
      assert.ok((await page.evaluate(() => window.vibrations)).length > 0, "the start tapped");
      assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]), [0, 0, 1]);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
}

test("the canvas fills a portrait window and stands as a column in a landscape one, at the pixel ratio held to x2", async () => {
  const cases = [
    { viewport: { width: 540, height: 960 }, ratio: 1, css: [540, 960], left: 0 },
    { viewport: { width: 400, height: 860 }, ratio: 3, css: [400, 860], left: 0 },
    { viewport: { width: 960, height: 540 }, ratio: 2, css: [304, 540], left: 328 },
  ];
  for (const { viewport, ratio, css, left } of cases) {
    const { context, page, problems } = await openPage(shared.browser, { viewport, deviceScaleFactor: ratio });
    try {
      await page.goto(shared.server.url);
      await waitForPaints(page, 3);
      const canvas = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        const box = c.getBoundingClientRect();
        return { width: c.width, height: c.height, css: [box.width, box.height], left: box.left,
          touchAction: getComputedStyle(c).touchAction, scale: window.splitrail.drawScale };
      });
      const label = `${viewport.width} x ${viewport.height} at ${ratio}`;
      assert.deepEqual(canvas.css, css, label);
      assert.equal(canvas.left, left, label);
      // A first few paints are drawn at the full scale a device gets: its own ratio, at most x2.
      const drawn = Math.min(ratio, 2);
      assert.deepEqual([canvas.width, canvas.height], [css[0] * drawn, css[1] * drawn], label);
      assert.equal(canvas.scale, drawn, label);
      assert.equal(canvas.touchAction, "none", label);
      assert.deepEqual(problems, [], label);
    } finally {
      await context.close();
    }
  }
});
