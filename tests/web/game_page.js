// The game's page as the tests drive it: opening it, reading its canvas, its controls and
// the settings file in the page's database.
"use strict";

const fs = require("node:fs");
const { waitFor, sleep } = require("./harness");
const { readPng, writePng } = require("./png");

// The options window's controls in its client area (x, y, width, height), as laid out by
// the game; a click lands in the box or circle at the left of the control.
const kControls = {
  Keyboard: [22, 44, 69, 17],
  "Use Audio": [30, 75, 149, 17],
  "Window Mode": [30, 115, 149, 17],
  "Start Game": [66, 162, 65, 21],
};
// The cannon's line: its sprite's top edge stands here for the whole game.
const kCannonTop = 420;
const kCannonRows = 16;
// The score line's left part, where the best score is written.
const kScoreRows = 24;
const kScoreWidth = 200;

// A new tab on the page, with its console errors and uncaught exceptions collected and
// the canvas's presented frames counted (the SDL window surface reaches the canvas with
// one putImageData a frame).
async function open(browser, url, beforeLoad) {
  const page = await browser.newPage();
  page.qxErrors = [];
  page.on("console", (m) => {
    if (m.type() === "error") page.qxErrors.push(m.text());
  });
  page.on("pageerror", (e) => page.qxErrors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    window.qxPresented = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (this.canvas && this.canvas.id === "canvas") window.qxPresented++;
      return put.apply(this, args);
    };
  });
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  page.qxOpenedAt = Date.now();
  await page.goto(url + "quendrix.html", { waitUntil: "load" });
  return page;
}

// The canvas as RGBA bytes, through a PNG of it (much quicker than an array of numbers).
async function canvas(page) {
  // Two animation frames: whatever the program drew is on the canvas by then.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const url = await page.evaluate(() => document.getElementById("canvas").toDataURL("image/png"));
  const file = `/tmp/qx-canvas-${process.pid}.png`;
  fs.writeFileSync(file, Buffer.from(url.split(",")[1], "base64"));
  try {
    return readPng(file);
  } finally {
    fs.rmSync(file, { force: true });
  }
}

function saveCanvas(file, img) {
  writePng(file, img.width, img.height, img.rgba);
}

// Pixels whose colour differs (alpha aside) by more than `tolerance` in a channel; a
// picture of another size differs everywhere.
function differingPixels(a, b, tolerance = 0) {
  if (a.width !== b.width || a.height !== b.height) return { count: Math.max(a.width * a.height, 1), first: "size" };
  let count = 0, first = null;
  const off = (j) => Math.abs(a.rgba[j] - b.rgba[j]) > tolerance;
  for (let i = 0; i < a.width * a.height; ++i) {
    const j = i * 4;
    if (off(j) || off(j + 1) || off(j + 2)) {
      if (first === null) first = `${i % a.width},${Math.floor(i / a.width)}`;
      ++count;
    }
  }
  return { count, first };
}

async function canvasSize(page) {
  return page.$eval("#canvas", (c) => [c.width, c.height]);
}

async function waitForScreen(page, width, height, timeoutMs = 20000) {
  await waitFor(`a ${width}x${height} canvas`, async () => {
    const [w, h] = await canvasSize(page);
    return w === width && h === height;
  }, timeoutMs);
}

// Waits for the options window to be painted and still; returns its picture and the
// milliseconds from opening the page.
async function waitForOptionsWindow(page) {
  await waitForScreen(page, 192, 190, 60000);
  let last = null;
  for (;;) {
    const now = await canvas(page);
    const painted = differingPixels(now, { ...now, rgba: Buffer.alloc(now.rgba.length) }).count > 1000;
    if (painted && last && differingPixels(now, last).count === 0) {
      now.loadMs = Date.now() - page.qxOpenedAt;
      return now;
    }
    last = now;
    await sleep(50);
  }
}

async function clickControl(page, name) {
  const [x, y, , h] = kControls[name];
  const box = await (await page.$("#canvas")).boundingBox();
  await page.mouse.click(box.x + x + 6, box.y + y + Math.floor(h / 2));
}

// The left edge of the cannon: the widest run of columns with something drawn on the
// cannon's line (a bomb passing is a column or two, the cannon some sixty).
function cannonX(img) {
  let best = null, bestLength = 0, start = -1;
  for (let x = 0; x <= img.width; ++x) {
    let lit = 0;
    for (let y = kCannonTop + 2; x < img.width && y < kCannonTop + kCannonRows; ++y) {
      const j = (y * img.width + x) * 4;
      if (img.rgba[j] + img.rgba[j + 1] + img.rgba[j + 2] > 60) ++lit;
    }
    if (lit >= 2 && start < 0) start = x;
    if ((lit < 2 || x === img.width) && start >= 0) {
      if (x - start > bestLength) { bestLength = x - start; best = start; }
      start = -1;
    }
  }
  return bestLength >= 20 ? best : null;
}

// A key held for a few frames: the game samples the keyboard once a frame, and a press
// and release between two samples is never seen (on the desktop as here).
async function tap(page, key, ms = 100) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

// Holds Left for a second and returns the cannon's left edge before and after. A bomb may
// end the game at any moment, before the move or during it (then no cannon is drawn
// afterwards): S starts a new one (and does nothing in play), and the move is tried again.
const kMoveAttempts = 3;
async function moveCannonLeft(page) {
  let before = null;
  let after = null;
  for (let attempt = 0; attempt < kMoveAttempts && after === null; ++attempt) {
    [before] = await waitFor("the cannon drawn", async () => {
      const x = cannonX(await canvas(page));
      if (x === null) await tap(page, "s");
      return x === null ? null : [x];
    }, 10000, 200);
    await page.keyboard.down("ArrowLeft");
    await sleep(1000);
    await page.keyboard.up("ArrowLeft");
    after = cannonX(await canvas(page));
  }
  return { before, after };
}

// The best score's text at the top left ("High Score: N"), as pixels.
function highScoreText(img) {
  const rows = [];
  for (let y = 0; y < kScoreRows; ++y)
    rows.push(img.rgba.subarray((y * img.width) * 4, (y * img.width + kScoreWidth) * 4));
  return Buffer.concat(rows);
}

// Holds Space until the best score shown changes (a shot has downed an invader): bombs
// fall at random, so the first hit may take a shot or a few, and a bomb may end the game
// first: S, tapped now and then, starts a new one (it does nothing during play). Space
// stays down.
const kRestartEveryMs = 2000;
async function scoreWithSpaceHeld(page, timeoutMs = 30000) {
  const before = highScoreText(await canvas(page));
  await page.keyboard.down("Space");
  let restartAt = Date.now() + kRestartEveryMs;
  await waitFor("a best score", async () => {
    if (!highScoreText(await canvas(page)).equals(before)) return true;
    if (Date.now() > restartAt) {
      await tap(page, "s");
      restartAt = Date.now() + kRestartEveryMs;
    }
    return false;
  }, timeoutMs, 100);
}

// From the options window to play in a 640x480 window (the same run whatever full screen
// does here), holding Space until a best score is made.
async function playWindowedAndScore(page) {
  await clickControl(page, "Window Mode");
  await clickControl(page, "Start Game");
  await waitForScreen(page, 640, 480);
  await scoreWithSpaceHeld(page);
}

async function ended(page) {
  return page.evaluate(() => {
    const e = document.getElementById("ended");
    return !!e && !e.hidden;
  });
}

// Quendrix.ini as the page's database holds it (the persistent folder's copy), as a
// string of its bytes; null when there is none.
async function readSettings(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const rq = indexedDB.open("/quendrix");
    rq.onerror = () => reject(rq.error);
    rq.onsuccess = () => {
      const db = rq.result;
      if (!db.objectStoreNames.contains("FILE_DATA")) {
        db.close();
        resolve(null);
        return;
      }
      const get = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA")
        .get("/quendrix/Quendrix.ini");
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        db.close();
        const v = get.result;
        resolve(v && v.contents ? String.fromCharCode(...v.contents) : null);
      };
    };
  }));
}

function settingsText(useKeys, useAudio, useWin, hiScore) {
  return `[Settings]\r\nuseKeys = ${useKeys}\r\nuseAudio = ${useAudio}\r\nuseWin = ${useWin}\r\n` +
    `hiScore = ${hiScore}\r\n`;
}

function parseSettings(text) {
  if (text === null) return null;
  const out = {};
  for (const m of text.matchAll(/^(\w+) = (-?\d+)\r$/gm)) out[m[1]] = Number(m[2]);
  return out;
}

module.exports = {
  open, canvas, saveCanvas, differingPixels, waitForScreen, waitForOptionsWindow,
  clickControl, cannonX, moveCannonLeft, tap, scoreWithSpaceHeld, playWindowedAndScore, ended, readSettings, settingsText, parseSettings, kControls,
};
