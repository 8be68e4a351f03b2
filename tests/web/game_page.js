// The game's page as the tests drive it: opening it, reading its canvas, its controls and
// the settings file in the page's database.
"use strict";

const { serve, launch, site, waitFor, sleep } = require("./harness");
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

// A new tab on the page (the site's root, which is the game), with its console errors
// and uncaught exceptions collected. `setUp` may prepare the tab (a viewport, touch).
async function open(browser, url, beforeLoad, setUp) {
  const page = await browser.newPage();
  page.qxErrors = [];
  page.on("console", (m) => {
    if (m.type() === "error") page.qxErrors.push(m.text());
  });
  page.on("pageerror", (e) => page.qxErrors.push(String(e)));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  if (setUp) await setUp(page);
  page.qxOpenedAt = Date.now();
  await page.goto(url, { waitUntil: "load" });
  return page;
}

// The set-up of a page test, written once: the site served (or `root`, or `server` that
// the test serves already for several browsers), and a headless Chromium launched with
// `args`. The browser, then a server started here, close when the test context `t` ends;
// with `t` null the caller calls close(). Gives { server, browser, close }.
async function browse(t, { server = null, root = null, args = [] } = {}) {
  const own = server ? null : await serve(root || site());
  let chromium = null;
  const close = async () => {
    if (chromium) await chromium.close();
    if (own) await own.close();
  };
  if (t) t.after(close);
  try {
    chromium = await launch(args);
  } catch (e) {
    if (!t) await close();  // the caller never gets close()
    throw e;
  }
  return { server: server || own, browser: chromium.browser, close };
}

// browse(), and the game's page opened in that browser (`beforeLoad` and `setUp` as for
// open()). Gives { server, browser, page, close }.
async function visit(t, { beforeLoad = null, setUp = null, ...where } = {}) {
  const session = await browse(t, where);
  session.page = await open(session.browser, session.server.url, beforeLoad, setUp);
  return session;
}

// Frames of play presented so far, as the page counts them (frames that changed nothing
// send the canvas nothing, so its calls do not count them).
async function frames(page) {
  return page.evaluate(() => (window.Module.qxScreen ? window.Module.qxScreen.frame : 0));
}

// The canvas in view: SDL's for the options window, the page's for play, which may hold
// the picture prescaled by whole pixels (then every block gives one game pixel).
function shownCanvas() {
  const play = document.getElementById("screen");
  if (play && !play.hidden) return { canvas: play, prescale: window.Module.qxScreen.prescale };
  return { canvas: document.getElementById("canvas"), prescale: 1 };
}

// The picture in view at its own size, as RGBA bytes, through a PNG of the canvas (much
// quicker than an array of numbers).
async function canvas(page) {
  // Two animation frames: whatever the program drew is on the canvas by then. A hidden
  // page has none, and draws nothing either.
  await page.evaluate(() => document.hidden ||
    new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const { url, prescale } = await page.evaluate(`(() => {
    const s = (${shownCanvas})();
    return { url: s.canvas.toDataURL("image/png"), prescale: s.prescale };
  })()`);
  const img = readPng(Buffer.from(url.split(",")[1], "base64"));
  return prescale === 1 ? img : everyBlock(img, prescale);
}

// One pixel of every k x k block.
function everyBlock(img, k) {
  const width = img.width / k, height = img.height / k;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x)
      img.rgba.copy(rgba, (y * width + x) * 4, ((y * k) * img.width + x * k) * 4, ((y * k) * img.width + x * k) * 4 + 4);
  return { width, height, rgba };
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

// The play canvas and the program's whole picture that it was sent bands of, taken in
// one turn of the page (the program cannot draw in between); the canvas at the picture's
// own size.
async function canvasAndPicture(page) {
  const { url, prescale, picture } = await page.evaluate(() => {
    const screen = window.Module.qxScreen;
    const play = document.getElementById("screen");
    let text = "";
    const bytes = screen.image.data;
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { url: play.toDataURL("image/png"), prescale: screen.prescale, picture: btoa(text) };
  });
  const img = readPng(Buffer.from(url.split(",")[1], "base64"));
  const shown = prescale === 1 ? img : everyBlock(img, prescale);
  return { shown, picture: { width: 640, height: 480, rgba: Buffer.from(picture, "base64") } };
}

// The size of the picture in view, in its own pixels.
async function canvasSize(page) {
  return page.evaluate(`(() => {
    const s = (${shownCanvas})();
    return [s.canvas.width / s.prescale, s.canvas.height / s.prescale];
  })()`);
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

// Where a control of the options window is in the page's view: the canvas may be shown
// larger than its pixels.
async function controlPoint(page, name) {
  const [x, y, , h] = kControls[name];
  const canvasEl = await page.$("#canvas");
  const box = await canvasEl.boundingBox();
  const width = await page.$eval("#canvas", (c) => c.width);
  const k = box.width / width;
  return { x: box.x + (x + 6) * k, y: box.y + (y + Math.floor(h / 2)) * k };
}

async function clickControl(page, name) {
  const at = await controlPoint(page, name);
  await page.mouse.click(at.x, at.y);
}

async function tapControl(page, name) {
  const at = await controlPoint(page, name);
  await page.touchscreen.tap(at.x, at.y);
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

// The page's own controls by their accessible names, each with a finger of its own.
const kPadButtons = ["Left", "Right", "Fire", "New Game"];

async function padButton(page, name) {
  const button = await page.$(`aria/${name}[role="button"]`);
  if (!button) throw new Error(`no button named ${name}`);
  return button;
}

// Fingers down on the named controls, and on no other: the DevTools protocol's touch
// input, which holds several at once. [] lifts every finger.
async function holdButtons(page, names) {
  if (!page.qxTouch) page.qxTouch = { cdp: await page.target().createCDPSession(), down: [] };
  const touch = page.qxTouch;
  const points = [];
  for (const name of names) {
    const box = await (await padButton(page, name)).boundingBox();
    points.push({ x: box.x + box.width / 2, y: box.y + box.height / 2, id: kPadButtons.indexOf(name) + 1 });
  }
  const lifted = touch.down.filter((n) => !names.includes(n));
  const added = names.filter((n) => !touch.down.includes(n));
  if (lifted.length) await touch.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd",
    touchPoints: points.filter((p) => !added.includes(kPadButtons[p.id - 1])) });
  if (added.length) await touch.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points });
  touch.down = [...names];
}

// The restart prompt of a game over, along the bottom of the picture: text across the
// whole of its width, where a bomb lights one spot.
function restartPromptShown(img) {
  const kGroups = 10, kGroupWidth = 20;
  let groups = 0;
  for (let g = 0; g < kGroups; ++g) {
    let lit = 0;
    for (let y = 450; y < 466; ++y)
      for (let x = 220 + g * kGroupWidth; x < 220 + (g + 1) * kGroupWidth; ++x) {
        const j = (y * img.width + x) * 4;
        if (img.rgba[j] + img.rgba[j + 1] + img.rgba[j + 2] > 200) ++lit;
      }
    if (lit >= 3) ++groups;
  }
  return groups >= kGroups - 2;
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
  browse, visit, open, frames, canvas, canvasAndPicture, saveCanvas, differingPixels, waitForScreen, waitForOptionsWindow,
  clickControl, tapControl, holdButtons, padButton, kPadButtons, restartPromptShown, highScoreText, cannonX, moveCannonLeft, tap, scoreWithSpaceHeld, playWindowedAndScore, ended, readSettings, settingsText, parseSettings, kControls,
};
