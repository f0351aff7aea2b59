// Debian's Chromium driven by playwright-core, for the page's tests and measurements: the browser is the
// one on PATH (or CHROMIUM), started without any network use of its own, and every page it opens keeps
// its console errors and uncaught exceptions for the test to check.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { serve } from "./server.mjs";

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("chromium is not on PATH: install it (scripts/setup-web.sh) or set CHROMIUM");
  }
}

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ["--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--no-first-run", "--disable-default-apps", "--use-gl=angle", "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader"],
  });
}

/** A page in a context of its own; `problems` collects console errors and uncaught exceptions. */
export async function openPage(browser, options = {}) {
  const context = await browser.newContext({
    viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, hasTouch: true, ...options,
  });
  const page = await context.newPage();
  const problems = [];
  const lines = [];
  page.on("console", (message) => {
    lines.push(message.text());
    if (message.type() === "error") problems.push(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  return { context, page, problems, lines };
}

/** Waits until the game has painted `paints` frames. */
export async function waitForPaints(page, paints, timeout = 60000) {
  await page.waitForFunction((n) => window.splitrail && window.splitrail.paints >= n, paints, { timeout });
}

/**
 * For one file of tests: before them the built page (SPLITRAIL_PAGE, default build/web) is served on the
 * loopback address and the browser started, after them both stop. `prepare(dir)`, when given, returns the
 * folder to serve instead (a copy the tests may change). `server` and `browser` are set once tests run.
 */
export function usePage({ prepare } = {}) {
  const shared = {
    dir: process.env.SPLITRAIL_PAGE ?? join(resolve(import.meta.dirname, "../.."), "build/web"),
    server: null,
    browser: null,
  };
  before(async () => {
    assert.ok(existsSync(join(shared.dir, "index.html")), `no page in ${shared.dir}: build the web preset`);
    shared.server = await serve(prepare ? prepare(shared.dir) : shared.dir);
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}
