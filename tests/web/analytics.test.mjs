// The page's analytics delivery in a real browser against a real database: the bot plays level 1 on a
// page whose ?analytics= names a collector on its own origin; the collector (the test, in the browser's
// network layer) adds the account and forwards to a local ClickHouse server of scripts/analytics.sh.
// Every report of the page's own file arrives once, a collector that is down loses none, and a reload
// sends nothing twice.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { openPage, usePage, waitForPaints } from "./browser.mjs";

const root = resolve(import.meta.dirname, "../..");

const shared = usePage();
let database;
let databaseUrl;
let account;

before(async () => {
  database = mkdtempSync(join(tmpdir(), "splitrail-web-analytics-"));
  execFileSync(join(root, "scripts/analytics.sh"), ["start", database], { stdio: "ignore" });
  databaseUrl = readFileSync(join(database, "url"), "utf8").trim();
  const credentials = Object.fromEntries(readFileSync(join(database, "analytics-credentials"), "utf8")
    .trim().split("\n").map((line) => line.split("=")));
  account = "Basic " + Buffer.from(`${credentials.user}:${credentials.password}`).toString("base64");
});

after(async () => {
  if (database) {
    execFileSync(join(root, "scripts/analytics.sh"), ["stop", database], { stdio: "ignore" });
    rmSync(database, { recursive: true, force: true });
  }
});

async function query(sql) {
  const response = await fetch(databaseUrl, { method: "POST", body: sql + " FORMAT JSONEachRow",
    headers: { Authorization: account } });
  assert.equal(response.status, 200, await response.clone().text());
  return (await response.text()).trim().split("\n").filter(Boolean).map((line) => JSON.parse(line));
}

/** The collector: forwards the page's /analytics/ requests to the database with the account, while up. */
async function collect(context, state) {
  await context.route((url) => url.pathname.startsWith("/analytics/"), async (route) => {
    if (!state.up) {
      await route.fulfill({ status: 503, body: "collector down" });
      return;
    }
    const request = route.request();
    const target = new URL(request.url());
    const response = await fetch(databaseUrl + target.search, { method: "POST", body: request.postData(),
      headers: { Authorization: account } });
    state.requests += 1;
    await route.fulfill({ status: response.status, body: await response.text() });
  });
}

test("the page delivers every report of its own file once, through an outage and a reload", { timeout: 300000 }, async () => {
  const { context, page, problems } = await openPage(shared.browser);
  const state = { up: false, requests: 0 };
  try {
    await collect(context, state);
    await page.goto(shared.server.url + "?autoplay&analytics=/analytics/");
    const local = async () => {
      const text = await page.evaluate(() => {
        try { return Module.FS.readFile("/data/analytics.jsonl", { encoding: "utf8" }); } catch { return ""; }
      });
      return text.trim().split("\n").filter(Boolean).map((line) => JSON.parse(line));
    };
    // The bot's tap starts the level: its report is in the page's file at once.
    for (let i = 0; i < 600 && (await local()).length === 0; ++i) {
      await new Promise((done) => setTimeout(done, 250));
    }
    const install = await page.evaluate(() => Module.FS.readdir("/data").join(","));
    assert.match(install, /analytics\.sent/, "the queue's mark lives in the page's lasting files");
    // The collector was down so far: everything is still queued. Back up, it all arrives.
    state.up = true;
    let rows = [];
    const reports = await local();
    for (let i = 0; i < 200 && rows.length < reports.length; ++i) {
      await new Promise((done) => setTimeout(done, 250));
      rows = await query("SELECT * FROM splitrail.reports FINAL ORDER BY install_id, seq");
    }
    assert.equal(rows.length, reports.length);
    rows.forEach((row, i) => {
      assert.equal(row.event, reports[i].event);
      assert.equal(row.level, reports[i].level);
      if (row.event === "GameFinished") assert.equal(row.levelComplete === 1, reports[i].levelComplete);
    });
    await page.evaluate(() => window.splitrail.saved());

    // A reload finds the mark in the page's lasting files: what was delivered is not sent under new ids
    // (reports the bot wrote meanwhile go now, as they should).
    await page.goto(shared.server.url + "?analytics=/analytics/");
    await waitForPaints(page, 30);
    const after = await local();
    let count = 0;
    for (let i = 0; i < 120 && count < after.length; ++i) {
      await new Promise((done) => setTimeout(done, 250));
      [{ n: count }] = await query("SELECT uniqExact(report_id) AS n FROM splitrail.reports");
      count = Number(count);
    }
    assert.equal(count, after.length);
    rows = await query("SELECT * FROM splitrail.reports FINAL ORDER BY install_id, seq");
    assert.deepEqual(rows.map((row) => [row.event, row.level]), after.map((report) => [report.event, report.level]));
    // The outage is one line of the game's and the browser's own line for each refused request.
    const outage = (line) => /Analytics upload: .* answered 503|status of 503/.test(line);
    assert.equal(problems.filter((line) => /Analytics upload/.test(line)).length, 1);
    assert.deepEqual(problems.filter((line) => !outage(line)), []);
  } finally {
    await context.close();
  }
});

test("a page sends nothing unless asked, and never to another origin", async () => {
  const { context, page } = await openPage(shared.browser);
  const elsewhere = [];
  try {
    await context.route("**/*", async (route) => {
      const url = new URL(route.request().url());
      if (url.origin !== new URL(shared.server.url).origin) elsewhere.push(url.href);
      await route.continue();
    });
    await page.goto(shared.server.url + "?analytics=http://198.51.100.7/collect");
    await waitForPaints(page, 30);
    assert.deepEqual(elsewhere, []);
  } finally {
    await context.close();
  }
});
