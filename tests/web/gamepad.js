// The page played by a game controller alone: the browser's Gamepad API stubbed before the
// page's scripts run with one pad in the standard layout, whose buttons and axes the test
// sets. Loaded by run.js.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");

const { served, waitFor, sleep } = require("./harness");
const game = require("./game_page");

// The standard layout's places.
const kButton = { a: 0, trigger: 7, back: 8, start: 9, up: 12, down: 13, left: 14, right: 15 };
const kStickX = 0;

// Runs in the page before its own scripts: navigator.getGamepads gives the test's pad
// while it is plugged in, and a plug or pull sends the page the browser's event.
function stubGamepads() {
  const pad = {
    id: "Quendrix test pad (STANDARD GAMEPAD)", index: 0, connected: false, mapping: "standard",
    timestamp: 0, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let reads = 0;
  navigator.getGamepads = () => {
    ++reads;
    return [pad.connected ? pad : null, null, null, null];
  };
  window.qxTestPad = {
    plug(on) {
      pad.connected = on;
      const e = new Event(on ? "gamepadconnected" : "gamepaddisconnected");
      e.gamepad = pad;
      window.dispatchEvent(e);
    },
    button(i, value) {
      pad.buttons[i] = { pressed: value > 0.5, touched: value > 0, value };
      pad.timestamp = performance.now();
    },
    axis(i, value) {
      pad.axes[i] = value;
      pad.timestamp = performance.now();
    },
    reads: () => reads,
  };
}

const plug = (page, on) => page.evaluate((v) => window.qxTestPad.plug(v), on);
const button = (page, name, value) => page.evaluate((i, v) => window.qxTestPad.button(i, v), kButton[name], value);
const stick = (page, x) => page.evaluate((i, v) => window.qxTestPad.axis(i, v), kStickX, x);
const reads = (page) => page.evaluate(() => window.qxTestPad.reads());
// Held for a few frames and the options window's readings, then let go.
async function tap(page, name) {
  await button(page, name, 1);
  await sleep(150);
  await button(page, name, 0);
  await sleep(150);
}

// The cannon's left edge now, with Start tapped until a game is in play (a bomb may end
// one at any moment).
async function cannonInPlay(page) {
  const [x] = await waitFor("the cannon drawn", async () => {
    const at = game.cannonX(await game.canvas(page));
    if (at === null) await tap(page, "start");
    return at === null ? null : [at];
  }, 10000, 200);
  return x;
}

// The cannon's move while `hold` holds something for `ms` (and `release` lets go); tried
// again when a game over cuts in.
async function moveBy(page, hold, release, ms = 1000) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    const before = await cannonInPlay(page);
    await hold();
    await sleep(ms);
    await release();
    const after = game.cannonX(await game.canvas(page));
    if (after !== null) return after - before;
  }
  return null;
}

test("a game controller plays the page", async (t) => {
  const { page } = await game.visit(t, { beforeLoad: stubGamepads });
  const helpShown = (id) => page.$eval(`#${id}`, (e) => e.offsetParent !== null);
  await game.waitForOptionsWindow(page);
  let startX = null;

  await t.test("the help line names the keys, and the pad's buttons once one is plugged in", async () => {
    assert.equal(await helpShown("help-keys"), true);
    assert.equal(await helpShown("help-gamepad"), false);
    await plug(page, true);
    await waitFor("the pad's help", () => helpShown("help-gamepad"), 5000);
    assert.equal(await helpShown("help-keys"), false);
    assert.match(await page.$eval("#help-gamepad", (e) => e.textContent), /A.*RT.*Start.*Back/s);
  });

  await t.test("the options window answered by the pad: up, A, down, A", async () => {
    // The focus starts on Start Game: up reaches Window Mode, A ticks it, down goes back.
    const before = await game.canvas(page);
    await tap(page, "up");
    await tap(page, "a");
    assert.ok(game.differingPixels(await game.canvas(page), before).count > 0, "Window Mode ticked");
    await tap(page, "down");
    await tap(page, "a");
    await game.waitForScreen(page, 640, 480);
    startX = await waitFor("the cannon drawn", async () => game.cannonX(await game.canvas(page)), 5000);
  });

  await t.test("polled once a frame in play", async () => {
    const frames0 = await game.frames(page), reads0 = await reads(page);
    await sleep(1000);
    const frames = (await game.frames(page)) - frames0, polls = (await reads(page)) - reads0;
    assert.ok(frames > 30, `${frames} frames in a second`);
    assert.ok(polls >= frames * 0.9 && polls <= frames * 1.5 + 5, `${polls} readings in ${frames} frames`);
  });

  await t.test("the d-pad and the stick move the cannon; within its dead zone the stick does not", async () => {
    const left = await moveBy(page, () => button(page, "left", 1), () => button(page, "left", 0));
    assert.ok(left !== null && left < -10, `d-pad left: ${left}`);
    const right = await moveBy(page, () => stick(page, 1), () => stick(page, 0));
    assert.ok(right !== null && right > 10, `stick right: ${right}`);
    const still = await moveBy(page, () => stick(page, -0.2), () => stick(page, 0), 500);
    assert.equal(still, 0, "a stick resting a fifth off centre");
  });

  await t.test("A and the trigger fire, and a shot scores", async () => {
    const best = game.highScoreText(await game.canvas(page));
    let pull = 0;
    await waitFor("a best score", async () => {
      if (!game.highScoreText(await game.canvas(page)).equals(best)) return true;
      // Now A, now the trigger; Start now and then for a game a bomb ended.
      await button(page, "a", pull % 2 ? 0 : 1);
      await button(page, "trigger", pull % 2 ? 1 : 0);
      if (++pull % 10 === 0) await tap(page, "start");
      return false;
    }, 45000, 200);
    await button(page, "a", 0);
    await button(page, "trigger", 0);
  });

  await t.test("pulled out while it holds left, the cannon stops; plugged in again, it plays", async () => {
    for (let attempt = 0; ; ++attempt) {
      await cannonInPlay(page);
      await button(page, "left", 1);
      await sleep(300);
      await plug(page, false);
      await sleep(200);
      const a = game.cannonX(await game.canvas(page));
      await sleep(500);
      const b = game.cannonX(await game.canvas(page));
      await button(page, "left", 0);
      await plug(page, true);
      const moved = await moveBy(page, () => button(page, "right", 1), () => button(page, "right", 0), 500);
      if (a !== null && b !== null && moved !== null) {
        assert.equal(b, a, "no move with the pad pulled out");
        assert.ok(moved > 5, `plugged in again: ${moved}`);
        break;
      }
      assert.ok(attempt < 3, "a game over every time");
    }
  });

  await t.test("Start after a game over starts a new game", async () => {
    await cannonInPlay(page);
    const over = await waitFor("a game over", async () => {
      const img = await game.canvas(page);
      return game.restartPromptShown(img) ? img : null;
    }, 90000, 250);
    assert.equal(game.cannonX(over), null);
    await tap(page, "start");
    const img = await waitFor("a new game", async () => {
      const now = await game.canvas(page);
      return game.restartPromptShown(now) ? null : now;
    }, 5000);
    assert.equal(game.cannonX(img), startX, "the cannon back at its start");
  });

  await t.test("Back held does not end the game; its release does, and the file is kept", async () => {
    await button(page, "back", 1);
    await sleep(500);
    assert.equal(await game.ended(page), false);
    await button(page, "back", 0);
    await waitFor("the end page", () => game.ended(page), 10000);
    const kept = game.parseSettings(await game.readSettings(page));
    assert.equal(kept.useWin, 1, "Window Mode as the pad ticked it");
    assert.ok(kept.hiScore > 0, `the best score the pad made: ${kept.hiScore}`);
  });

  await t.test("the console shows no error", () => assert.deepEqual(page.qxErrors, []));
});

// The Joystick option, chosen in the settings file, asks for a joystick at the start: on
// the page a pad the Gamepad API shows is one; without one the page shows the Error
// dialog, as the desktop shows its box.
async function putSettings(page, text) {
  await page.evaluate((bytes) => new Promise((resolve, reject) => {
    const rq = indexedDB.open("/quendrix");
    rq.onerror = () => reject(rq.error);
    rq.onsuccess = () => {
      const db = rq.result;
      const tx = db.transaction("FILE_DATA", "readwrite");
      // As the runtime's file system stores a file: its time, its mode, its bytes.
      tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100666,
        contents: new Uint8Array(bytes) }, "/quendrix/Quendrix.ini");
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), Array.from(Buffer.from(text, "latin1")));
}

test("the Joystick option from the settings file starts with a pad, and fails without", async (t) => {
  const server = await served(t);
  for (const withPad of [true, false]) {
    await t.test(withPad ? "a pad plugged in" : "no pad", async (s) => {
      const { page } = await game.visit(s, { server, beforeLoad: stubGamepads });
      await game.waitForOptionsWindow(page);
      await putSettings(page, game.settingsText(1, 0, 1, 0));
      await page.reload({ waitUntil: "load" });
      await game.waitForOptionsWindow(page);
      if (withPad) await plug(page, true);
      await page.keyboard.press("Space");  // Start Game has the focus
      if (withPad) {
        await game.waitForScreen(page, 640, 480);
        assert.equal(await page.$eval("#error", (d) => d.open), false);
      } else {
        await waitFor("the dialog", () => page.$eval("#error", (d) => d.open), 10000);
        assert.equal(await page.$eval("#error-text", (e) => e.textContent), "Failed to Initialize Joystick");
      }
    });
  }
});
