// Debian's Chromium driven by playwright-core, for the page's tests and measurements: the browser is the
// one on PATH (or CHROMIUM), started without any network use of its own, and every page it opens keeps
// its console errors and uncaught exceptions for the test to check.
import { execFileSync } from "node:child_process";
import { chromium } from "playwright-core";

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
