// The page's storage as players meet it: another tab deleting the game's database, a
// browser without IndexedDB or with one that never answers, the site's data cleared in
// the middle of a run, and two tabs of the game ending in either order.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");

const { served, waitFor, sleep } = require("./harness");
const game = require("./game_page");

const kUnkeptLine = "The best score cannot be kept in this browser.";


// The page's line about keeping the best score, when it is shown; null when hidden.
async function unkeptLine(page) {
  return page.evaluate(() => {
    const p = document.getElementById("unkept");
    return p && !p.hidden ? p.textContent : null;
  });
}

// Starts play in a window and ends it at once with Escape: no best score of its own.
async function playAndEndAtOnce(page) {
  await page.bringToFront();
  await game.clickControl(page, "Window Mode");
  await game.clickControl(page, "Start Game");
  await game.waitForScreen(page, 640, 480);
  await game.tap(page, "Escape");
  await waitFor("the end of the game", () => game.ended(page), 10000);
}

// Storage taken away before the page loads: play goes on, the page says in one line that
// the best score cannot be kept, and a whole run ends without an error.
const kNoStorage = [
  ["no IndexedDB at all", () => {
    for (const name of ["indexedDB", "mozIndexedDB", "webkitIndexedDB", "msIndexedDB"]) {
      Object.defineProperty(window, name, { value: undefined, configurable: true });
    }
  }],
  ["an IndexedDB whose open never answers", () => {
    IDBFactory.prototype.open = function () { return {}; };
  }],
];

test("without storage the game is played, and the page says the score is not kept", async (t) => {
  const server = await served(t);
  for (const [what, takeAway] of kNoStorage) {
    await t.test(what, async (s) => {
      const { page } = await game.visit(s, { server, beforeLoad: takeAway });
      await game.waitForOptionsWindow(page);
      assert.equal(await unkeptLine(page), kUnkeptLine);
      await playAndEndAtOnce(page);
      assert.deepEqual(page.qxErrors, [], "no error on the console");
    });
  }
  await t.test("with storage the line stays hidden", async (s) => {
    const { page } = await game.visit(s, { server });
    await game.waitForOptionsWindow(page);
    assert.equal(await unkeptLine(page), null);
  });
});

// Another tab (or the browser's tools) deletes the game's database while a game tab has
// it open: the deletion goes through, a new tab of the game starts, and the first tab's
// save at its end opens the database again.
test("a database deleted from another tab: new tabs start and the save still lands", async (t) => {
  const { server, browser, page: first } = await game.visit(t);
  await game.waitForOptionsWindow(first);
  const other = await browser.newPage();
  await other.goto(server.url + "favicon.png");
  const deleted = await other.evaluate(() => new Promise((resolve) => {
    const rq = indexedDB.deleteDatabase("/quendrix");
    rq.onsuccess = () => resolve("deleted");
    rq.onerror = () => resolve("failed");
    setTimeout(() => resolve("still blocked"), 5000);
  }));
  assert.equal(deleted, "deleted");
  const second = await game.open(browser, server.url);
  await game.waitForOptionsWindow(second);
  await second.close();
  await playAndEndAtOnce(first);
  const s = game.parseSettings(await waitFor("the settings file", () => game.readSettings(first), 10000, 200));
  assert.deepEqual([s.useKeys, s.useAudio, s.useWin, s.hiScore], [0, 1, 1, 0]);
});

// The player clears the site's data in the middle of a run (the browser closes the
// database under the page): the save at the end opens it again and lands.
test("the site's data cleared during play: the best score is still saved", async (t) => {
  const { server, page } = await game.visit(t);
  await game.waitForOptionsWindow(page);
  await game.playWindowedAndScore(page);
  await page.keyboard.up("Space");
  const cdp = await page.target().createCDPSession();
  await cdp.send("Storage.clearDataForOrigin", {
    origin: new URL(server.url).origin, storageTypes: "indexeddb",
  });
  await sleep(500);
  await game.tap(page, "Escape");
  await waitFor("the end of the game", () => game.ended(page), 10000);
  const s = game.parseSettings(await waitFor("the settings file", () => game.readSettings(page), 10000, 200)
    .catch(() => null));
  assert.ok(s, "the settings file was saved after the data was cleared");
  assert.ok(s.hiScore >= 10, `best score ${s.hiScore}`);
});

// Two tabs of the game at once. The one with the better best score ends first, the other
// (which read no best score at its start) last: the better one survives; and the other
// order keeps it too.
test("two tabs ending in either order keep the better best score", async (t) => {
  const server = await served(t);
  for (const betterEndsFirst of [true, false]) {
    await t.test(betterEndsFirst ? "the better tab ends first" : "the better tab ends last", async (s) => {
      const { browser, page: plain } = await game.visit(s, { server });
      await game.waitForOptionsWindow(plain);
      const better = await game.open(browser, server.url);
      await game.waitForOptionsWindow(better);
      await better.bringToFront();
      const end = async (page) => {
        await page.bringToFront();
        await game.tap(page, "Escape");
        await waitFor("the end of the game", () => game.ended(page), 10000);
      };
      await game.playWindowedAndScore(better);
      await better.keyboard.up("Space");
      if (betterEndsFirst) await end(better);
      await playAndEndAtOnce(plain);
      if (!betterEndsFirst) await end(better);
      const best = game.parseSettings(await game.readSettings(better)).hiScore;
      assert.ok(best >= 10, `the better tab's best score: ${best}`);
      await sleep(500);
      const settings = game.parseSettings(await game.readSettings(plain));
      assert.equal(settings.hiScore, best, "the better best score survived");
    });
  }
});

// The site's storage full (the origin's quota at a byte, or at what the site already
// holds, so that the game's save fills it): a save fails at once rather than waiting for
// ever, the page says the best score could not be kept, and the game goes on.
const kUnsavedLine = "The best score could not be kept: the browser did not store it.";
// The session stays open with the page: the browser drops the override when it goes.
async function setQuota(page, bytes) {
  if (!page.qxQuotaSession) page.qxQuotaSession = await page.target().createCDPSession();
  const params = { origin: new URL(page.url()).origin };
  if (bytes !== null) params.quotaSize = bytes;  // none: the browser's own quota again
  await page.qxQuotaSession.send("Storage.overrideQuotaForOrigin", params);
}
const kFullQuotas = [
  ["a quota of 1 byte", async () => 1],
  ["a quota that the save fills", (page) => page.evaluate(async () =>
    Math.max(1, (await navigator.storage.estimate()).usage))],
];
// How long the end may take after Escape: the database's wait (2 s), and then some.
const kEndWithinMs = 4000;

test("a full storage quota: Escape still ends the game, and the page says so", async (t) => {
  const server = await served(t);
  for (const [what, quota] of kFullQuotas) {
    await t.test(what, async (s) => {
      const { page } = await game.visit(s, { server });
      await game.waitForOptionsWindow(page);
      await setQuota(page, await quota(page));
      await page.bringToFront();
      await game.clickControl(page, "Window Mode");
      await game.clickControl(page, "Start Game");
      await game.waitForScreen(page, 640, 480);
      const escaped = Date.now();
      await game.tap(page, "Escape");
      await waitFor("the end page", () => game.ended(page), kEndWithinMs);
      const took = Date.now() - escaped;
      assert.ok(took <= kEndWithinMs, `the end page after ${took} ms`);
      await waitFor("the line about the best score", async () =>
        (await unkeptLine(page)) === kUnsavedLine, kEndWithinMs);
      assert.equal(await game.readSettings(page), null, "nothing was stored");
    });
  }
});

test("a full storage quota: a hidden tab plays on when shown, and a later save lands", async (t) => {
  const { browser, page } = await game.visit(t);
  await game.waitForOptionsWindow(page);
  await setQuota(page, 1);
  await page.bringToFront();
  await game.clickControl(page, "Window Mode");
  await game.clickControl(page, "Start Game");
  await game.waitForScreen(page, 640, 480);
  await waitFor("play under way", async () => (await game.frames(page)) > 20, 10000);
  // Hidden: the page saves at once, and that save fails.
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor("the line about the best score", async () =>
    (await unkeptLine(page)) === kUnsavedLine, kEndWithinMs);
  await sleep(500);
  await page.bringToFront();
  const shownAt = await game.frames(page);
  await waitFor("frames after the tab is shown again", async () =>
    (await game.frames(page)) > shownAt + 20, 10000);
  await other.close();
  // Room again: the save at the end lands, and the line goes.
  await setQuota(page, null);
  await game.tap(page, "Escape");
  await waitFor("the end page", () => game.ended(page), kEndWithinMs);
  const s = game.parseSettings(await waitFor("the settings file", () => game.readSettings(page), 5000, 200));
  assert.deepEqual([s.useKeys, s.useAudio, s.useWin], [0, 1, 1]);
  assert.equal(await unkeptLine(page), null);
});
