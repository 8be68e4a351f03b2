// The page as everyone who opens it plays it: the picture at every common size and zoom,
// a phone played by touch alone, a tab left in the background, the end page, the page
// installed and played offline. Loaded by run.js.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");

const { served, site, waitFor, sleep } = require("./harness");
const { readPng } = require("./png");
const game = require("./game_page");
const { expectedLayout, placement, screenshot, unevenBlock, litIn, overlaps } = require("./layout");

// Views in CSS pixels, and device pixels per CSS pixel (a display's scale or a zoom).
const kViews = [[1280, 800], [1366, 768], [1280, 450], [390, 844], [844, 390]];
const kRatios = [1, 1.25, 1.5, 2, 3];
const kScoreRows = [5, 20];

// From a fresh page to play in Window Mode.
async function playWindowed(page) {
  await game.waitForOptionsWindow(page);
  await game.clickControl(page, "Window Mode");
  await game.clickControl(page, "Start Game");
  await game.waitForScreen(page, 640, 480);
}

async function laidOut(page) {
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
}

// Each ratio is the display's own (as a 125% or 150% desktop, or a phone's): the page
// is resized under a game in play, view after view, and laid out again each time.
test("the picture fits the page's view at every size and zoom", async (t) => {
  const server = await served(t);
  for (const dpr of kRatios) {
    // A deviceScaleFactor of 0 keeps the display's own.
    const view = (width, height) => ({ width, height, deviceScaleFactor: 0 });
    const session = await game.visit(null, { server, args: [`--force-device-scale-factor=${dpr}`],
      setUp: (p) => p.setViewport(view(...kViews[0])) });
    try {
      const { page } = session;
      await playWindowed(page);
      for (const [width, height] of kViews) {
        await t.test(`${width}x${height} at ${dpr}x`, async () => {
          await page.setViewport(view(width, height));
          await checkPicture(page, [width, height], dpr);
        });
      }
      await t.test(`at ${dpr}x the console shows no error`, () => assert.deepEqual(page.qxErrors, []));
    } finally {
      await session.close();
    }
  }
});

// The picture where the table puts it in the stage, nothing cut off, the score line in
// sight, and every game pixel a block of whole device pixels where the scale is whole.
async function checkPicture(page, cssView, dpr) {
  // Positions come back in 1/64 CSS pixel.
  const near = (a, b) => Math.abs(a - b) < 0.1;
  const want = expectedLayout("in the page", cssView, dpr);
  const smooth = want.scale === "smooth";
  let at, sw, sh;
  const fits = () => sw === want.stage[0] && sh === want.stage[1] &&
    near(at.picture.x, at.stage.x + want.x) && near(at.picture.y, at.stage.y + want.y) &&
    near(at.picture.width, want.width) && near(at.picture.height, want.height);
  // Laid out again within a frame or two of the program's.
  await waitFor("the picture laid out", async () => {
    await laidOut(page);
    at = await placement(page);
    sw = Math.floor(at.stage.width + 1e-6);
    sh = Math.floor(at.stage.height + 1e-6);
    return fits();
  }, 1000, 0).catch(() => {});
  const got = at.picture;
  assert.equal(at.dpr, dpr);
  assert.deepEqual([sw, sh], want.stage, "the stage: the view less the help line");
  assert.ok(fits(), `the table's rectangle ${JSON.stringify(want)} in ${sw}x${sh}: got ${JSON.stringify(got)}`);
  assert.equal(at.scale, String(want.scale));
  assert.ok(got.x >= 0 && got.y >= 0 && got.x + got.width <= at.view.width + 0.1 &&
    got.y + got.height <= at.view.height + 0.1, "nothing cut off");
  const shot = await screenshot(page);
  assert.deepEqual([shot.width, shot.height], [at.view.width, at.view.height]);
  const picture = { x: Math.round(got.x), y: Math.round(got.y), width: want.width, height: want.height };
  assert.ok(litIn(shot, picture, 10, 200, ...kScoreRows) > 20, "the best score is in sight");
  assert.ok(litIn(shot, picture, 520, 630, ...kScoreRows) > 20, "the score is in sight");
  // The canvas got only the rows that changed, frame after frame, and again all of them
  // when it was laid anew: it shows the program's whole picture all the same.
  const { shown, picture: whole } = await game.canvasAndPicture(page);
  const diff = game.differingPixels(shown, whole);
  assert.equal(diff.count, 0, `the canvas differs from the picture, first at ${diff.first}`);
  if (!smooth) {
    const uneven = unevenBlock(shot, picture.x, picture.y, want.scale, 640, 480);
    assert.equal(uneven, null, `every game pixel a ${want.scale}x${want.scale} block`);
  }
  return at;
}

// A phone held upright, 3 device pixels to the CSS pixel, touch only.
const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kMinButtonCss = 44;

test("a phone plays by touch alone", async (t) => {
  const { page } = await game.visit(t, { setUp: (p) => p.setViewport(kPhone) });
  await game.waitForOptionsWindow(page);
  let startX = null;  // where a new game's cannon is seen

  await t.test("the options window takes taps", async () => {
    const before = await game.canvas(page);
    await game.tapControl(page, "Window Mode");
    assert.ok(game.differingPixels(await game.canvas(page), before).count > 0, "Window Mode checked");
    await game.tapControl(page, "Start Game");
    await game.waitForScreen(page, 640, 480);
    startX = await waitFor("the cannon drawn", async () => game.cannonX(await game.canvas(page)), 5000);
  });

  await t.test("Left, Right, Fire and New Game: buttons of the page, thumb-sized, off the picture", async () => {
    await laidOut(page);
    const at = await placement(page);
    assert.ok(at.pad, "the controls are shown on a touch screen");
    for (const name of game.kPadButtons) {
      const box = await (await game.padButton(page, name)).boundingBox();
      assert.ok(box.width >= kMinButtonCss && box.height >= kMinButtonCss, `${name}: ${box.width}x${box.height}`);
    }
    for (const button of at.pad) assert.ok(!overlaps(button, at.picture), "no control over the picture");
    assert.ok(at.picture.width >= at.view.width - 1, "the picture as wide as the phone");
  });

  const moveBy = (fingers) => moveWith(page, (names) => game.holdButtons(page, names), fingers);

  await t.test("a held Left moves the cannon", async () => {
    const { before, after } = await moveBy(["Left"]);
    assert.ok(after !== null && after < before - 10, `from ${before} to ${after}`);
    const back = await moveBy(["Right"]);
    assert.ok(back.after !== null && back.after > back.before + 10, `Right: from ${back.before} to ${back.after}`);
  });

  await t.test("Fire and a move together fire while moving", async () => {
    // Sweeping under the formation with Fire held all along, until a shot scores.
    const best = game.highScoreText(await game.canvas(page));
    let moved = 0;
    await waitFor("a shot fired while moving that scores", async () => {
      const { before, after } = await moveBy(moved % 2 ? ["Fire", "Right"] : ["Fire", "Left"]);
      if (before !== null && after !== null && Math.abs(after - before) > 10) ++moved;
      return !game.highScoreText(await game.canvas(page)).equals(best);
    }, 45000, 0);
    assert.ok(moved > 0, "the cannon moved while firing");
  });

  await t.test("New Game restarts after a game over", async () => {
    // Away from where a new game puts the cannon, then standing still under the bombs:
    // the game ends in a while.
    const { after: away } = await moveBy(["Right"]);
    assert.ok(away !== null && away !== startX, `the cannon moved away: ${away}`);
    const over = await waitFor("a game over", async () => {
      const img = await game.canvas(page);
      return game.restartPromptShown(img) ? img : null;
    }, 90000, 250);
    assert.equal(game.cannonX(over), null, "no cannon in a game over");
    await game.holdButtons(page, ["New Game"]);
    await sleep(100);
    await game.holdButtons(page, []);
    const img = await waitFor("a new game", async () => {
      const now = await game.canvas(page);
      return game.restartPromptShown(now) ? null : now;
    }, 5000);
    assert.equal(game.cannonX(img), startX, "the cannon back at its start");
  });

  await t.test("the console shows no error", () => assert.deepEqual(page.qxErrors, []));
});

// The cannon's left edge before and after the page's controls `names` are held for a
// second by `hold` (which lifts all with []); a bomb may end the game first, when New
// Game starts another and the move is tried again.
async function moveWith(page, hold, names) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    // A new game's cannon comes a moment after New Game's release: waited for, with New
    // Game pressed again while none is seen.
    const [before] = await waitFor("the cannon drawn", async () => {
      const x = game.cannonX(await game.canvas(page));
      if (x === null) {
        await hold(["New Game"]);
        await sleep(100);
        await hold([]);
      }
      return x === null ? null : [x];
    }, 10000, 200);
    await hold(names);
    await sleep(1000);
    await hold([]);
    const after = game.cannonX(await game.canvas(page));
    if (after !== null) return { before, after };
  }
  return { before: null, after: null };
}

// The page's controls held with the mouse: one at a time.
async function mouseHold(page, names) {
  if (names.length === 0) {
    await page.mouse.up();
    return;
  }
  const box = await (await game.padButton(page, names[0])).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
}

// Without a touch screen the controls are the player's choice, kept between visits, and
// work with a mouse as with a finger.
test("the touch controls on a desktop, when the player asks", async (t) => {
  const { page } = await game.visit(t);
  await game.waitForOptionsWindow(page);
  const toggle = await page.$("#pad-toggle");
  assert.equal(await toggle.evaluate((e) => e.getAttribute("aria-pressed")), "false", "off without touch");
  await toggle.click();
  assert.equal(await toggle.evaluate((e) => e.getAttribute("aria-pressed")), "true");
  await page.reload({ waitUntil: "load" });
  await playWindowed(page);
  await laidOut(page);
  const at = await placement(page);
  assert.ok(at.pad, "the choice is kept: the controls are shown in play");
  for (const button of at.pad) assert.ok(!overlaps(button, at.picture), "no control over the picture");
  const { before, after } = await moveWith(page, (names) => mouseHold(page, names), ["Left"]);
  assert.ok(after !== null && after < before - 10, `Left held with the mouse: from ${before} to ${after}`);
  assert.deepEqual(page.qxErrors, []);
});

// The controls' band beside the picture (CSS pixels): two buttons of 64 and three gaps of
// 12 across (below it, one button and two gaps down would leave the picture smaller).
const kSideBand = 2 * 64 + 3 * 12;

test("a phone held sideways plays full screen, the controls beside the picture", async (t) => {
  const { page } = await game.visit(t, { args: ["--force-device-scale-factor=3"], setUp: (p) => p.setViewport(
    { width: 844, height: 390, deviceScaleFactor: 0, isMobile: true, hasTouch: true }) });
  await game.waitForOptionsWindow(page);
  // The defaults of a first visit: full screen.
  await game.tapControl(page, "Start Game");
  await game.waitForScreen(page, 640, 480);
  await waitFor("full screen", () => page.evaluate(() => document.fullscreenElement?.id === "stage"), 5000);
  await laidOut(page);
  const at = await placement(page);
  assert.deepEqual([at.stage.width, at.stage.height], [at.view.width, at.view.height], "the stage is the screen");
  // Whichever of the two places leaves the picture the larger: beside.
  const beside = expectedLayout("full screen with the controls", [844, 390], 3);
  const under = expectedLayout("full screen with the controls below", [844, 390], 3);
  assert.deepEqual([at.view.width, at.view.height], beside.stage);
  assert.equal(Math.round(at.dpr * kSideBand), beside.x, "the band beside: two buttons and three gaps");
  assert.ok(Math.round(at.picture.width) > under.width, "sideways, the controls go beside");
  assert.deepEqual([at.picture.x, at.picture.y, at.picture.width, at.picture.height].map(Math.round),
    [beside.x, beside.y, beside.width, beside.height]);
  assert.equal(at.pad.length, 4);
  for (const button of at.pad) assert.ok(!overlaps(button, at.picture), "no control over the picture");
  const shot = await screenshot(page);
  assert.ok(litIn(shot, at.picture, 10, 200, ...kScoreRows) > 20, "the score line in sight");
  const { before, after } = await moveWith(page, (names) => game.holdButtons(page, names), ["Left"]);
  assert.ok(before !== null && after !== null && after < before - 10, `Left moved the cannon: ${before} to ${after}`);
  assert.deepEqual(page.qxErrors, []);
});

// The formation's place: the first lit column and row of the field between the score
// line and the cannon's line.
function formationPlace(img) {
  let left = null, top = null;
  for (let y = 30; y < 400 && top === null; ++y)
    for (let x = 0; x < img.width; ++x) {
      const j = (y * img.width + x) * 4;
      if (img.rgba[j] + img.rgba[j + 1] + img.rgba[j + 2] > 150) { top = y; break; }
    }
  for (let x = 0; x < img.width && left === null; ++x)
    for (let y = 30; y < 400; ++y) {
      const j = (y * img.width + x) * 4;
      if (img.rgba[j] + img.rgba[j + 1] + img.rgba[j + 2] > 150) { left = x; break; }
    }
  return { left, top };
}

test("a tab hidden for ten seconds finds the game as it was", async (t) => {
  const { browser, page } = await game.visit(t);
  await playWindowed(page);
  await sleep(1500);
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor("the page hidden", () => page.evaluate(() => document.visibilityState === "hidden"), 5000);
  // The frame in which the page was hidden has run; from then on none.
  await sleep(300);
  const heldAt = await game.frames(page);
  const before = await game.canvas(page);
  await sleep(10000);
  assert.equal(await game.frames(page), heldAt, "no frame ran while hidden");
  assert.equal(await game.ended(page), false, "the run goes on");
  const settings = game.parseSettings(await game.readSettings(page));
  assert.ok(settings, "the settings were kept at the hiding");

  await page.bringToFront();
  await waitFor("the page shown", () => page.evaluate(() => document.visibilityState === "visible"), 5000);
  const shownAt = Date.now();
  const after = await game.canvas(page);
  const framesSince = (await game.frames(page)) - heldAt;
  const seconds = (Date.now() - shownAt) / 1000;
  // Play goes on at its pace from the showing: no burst of frames making up for the ten
  // seconds (750 of them).
  assert.ok(framesSince <= 76 * seconds + 10, `${framesSince} frames in ${seconds} s since showing`);
  assert.ok(game.highScoreText(after).equals(game.highScoreText(before)), "the same score line");
  assert.equal(game.restartPromptShown(after), game.restartPromptShown(before), "the same state of play");
  // The formation steps a pixel every few frames: where it was, give or take those frames.
  const was = formationPlace(before), is = formationPlace(after);
  assert.ok(was.left !== null && is.left !== null, "the formation is in sight");
  assert.ok(Math.abs(is.left - was.left) <= Math.ceil(framesSince / 2) + 1 && is.top - was.top <= 10,
    `the formation where it was: ${JSON.stringify(was)} then ${JSON.stringify(is)} after ${framesSince} frames`);
  await waitFor("frames again", async () => (await game.frames(page)) > heldAt + 20, 5000);
  await other.close();
  assert.deepEqual(page.qxErrors, []);
});

test("a web app: installable, and played offline after one visit", async (t) => {
  // The default profile: Chromium will not install from an incognito one.
  const { server, page } = await game.visit(t);
  await game.waitForOptionsWindow(page);

  await t.test("the manifest and the icons", async () => {
    const cdp = await page.target().createCDPSession();
    const manifest = await cdp.send("Page.getAppManifest");
    assert.equal(manifest.url, server.url + "manifest.webmanifest");
    assert.deepEqual(manifest.errors, []);
    const m = JSON.parse(manifest.data);
    assert.equal(m.name, "Quendrix");
    assert.ok(["fullscreen", "standalone"].includes(m.display), m.display);
    assert.equal(m.orientation, "landscape");
    assert.equal(m.background_color, "#000000");
    const purposes = {};
    for (const icon of m.icons) {
      const bytes = await page.evaluate(async (src) => {
        const r = await fetch(src);
        return r.ok ? Array.from(new Uint8Array(await r.arrayBuffer())) : null;
      }, icon.src);
      assert.ok(bytes, `${icon.src} is served`);
      const img = readPng(Buffer.from(bytes));
      assert.equal(`${img.width}x${img.height}`, icon.sizes, icon.src);
      purposes[`${icon.purpose} ${icon.sizes}`] = img;
    }
    assert.ok(purposes["any 192x192"] && purposes["any 512x512"], "192 and 512 px icons");
    const maskable = purposes["maskable 512x512"];
    assert.ok(maskable, "a maskable icon");
    let transparent = 0;
    for (let i = 3; i < maskable.rgba.length; i += 4) if (maskable.rgba[i] !== 255) ++transparent;
    assert.equal(transparent, 0, "the maskable icon is opaque to its corners");
    const touch = await page.$eval('link[rel="apple-touch-icon"]', (l) => l.href);
    const touchIcon = await page.evaluate(async (h) => (await fetch(h)).status, touch);
    assert.equal(touchIcon, 200);
    await waitFor("the service worker running", () => page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return !!(r && r.active && navigator.serviceWorker.controller);
    }), 20000);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
  });

  await t.test("offline, a reload plays", async () => {
    // The worker cached the page, the script and the wasm at this first visit.
    await waitFor("the files cached", () => page.evaluate(async () => {
      const names = await caches.keys();
      for (const n of names) {
        const keys = (await (await caches.open(n)).keys()).map((r) => new URL(r.url).pathname);
        if (["/", "/quendrix.js", "/quendrix.wasm"].every((p) => keys.includes(p))) return true;
      }
      return false;
    }), 20000);
    await page.setOfflineMode(true);
    const asked = server.requests.length;
    await page.reload({ waitUntil: "load" });
    await playWindowed(page);
    const { before, after } = await game.moveCannonLeft(page);
    assert.ok(after !== null && after < before - 10, `the cannon moved left: from ${before} to ${after}`);
    // The browser's own check for a newer worker is not under the page's emulation of
    // being offline (off the network it fails, and the cached build plays on).
    assert.deepEqual(server.requests.slice(asked).filter((r) => r !== "/sw.js"), [],
      "nothing of the page's reached the host");
    await page.setOfflineMode(false);
  });
});

// A file of a copy of the site written as the build writes one, with its compressed copies,
// which are what the host sends.
function writeAsBuilt(folder, name, text) {
  const fs = require("node:fs");
  const path = require("node:path");
  const zlib = require("node:zlib");
  fs.writeFileSync(path.join(folder, name), text);
  fs.writeFileSync(path.join(folder, name + ".gz"), zlib.gzipSync(text));
  fs.writeFileSync(path.join(folder, name + ".br"), zlib.brotliCompressSync(text));
}

// A copy of the site in a scratch folder, served, with a browser; `make(folder)` lays it
// out. Both go, then the folder, when the test ends.
async function serveCopy(t, make) {
  const fs = require("node:fs");
  const os = require("node:os");
  const path = require("node:path");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "qx-site-"));
  make(folder);
  const session = await game.browse(null, { root: folder });
  t.after(async () => {
    await session.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  return { folder, ...session };
}

// A new build on the host: its worker installs beside the first one's, fetches its files
// afresh under its own build's name, and drops the earlier cache; the next visit, online
// or off, is the new build.
test("a new build replaces the one cached", async (t) => {
  const fs = require("node:fs");
  const path = require("node:path");
  const { folder, server, browser } = await serveCopy(t, (f) => fs.cpSync(site(), f, { recursive: true }));
  const page = await game.open(browser, server.url);
  await game.waitForOptionsWindow(page);
  const cacheNames = () => page.evaluate(() => caches.keys());
  const first = await waitFor("the first build cached", async () => {
    const names = await cacheNames();
    const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller);
    return controlled && names.length === 1 ? names[0] : null;
  }, 20000);
  assert.match(first, /^quendrix-[0-9a-f]{16}@\/$/, "named after the build and the scope");
  const firstId = first.slice("quendrix-".length, "quendrix-".length + 16);

  // The next build: another page and another build id in its worker.
  const worker = fs.readFileSync(path.join(folder, "sw.js"), "utf8");
  const next = "quendrix-0123456789abcdef@/";
  assert.ok(worker.includes(firstId), "the worker names its build");
  const rewrite = (name, text) => writeAsBuilt(folder, name, text);
  rewrite("sw.js", worker.replace(firstId, "0123456789abcdef"));
  const html = fs.readFileSync(path.join(folder, "index.html"), "utf8");
  rewrite("index.html", html.replace("<title>Quendrix</title>",
    '<title>Quendrix</title><meta name="qx-build" content="next">'));

  await page.reload({ waitUntil: "load" });
  await waitFor("the new build's cache alone", async () => {
    const names = await cacheNames();
    return names.length === 1 && names[0] === next;
  }, 20000);
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: "load" });
  assert.equal(await page.evaluate(() => document.querySelector('meta[name="qx-build"]')?.content), "next");
  await game.waitForOptionsWindow(page);
  await page.setOfflineMode(false);
});

// Two builds of the game on one site, under two paths: each worker keeps to the caches of
// its own scope, so each build still plays offline after the other's visit. (They share
// the site's one save database, which keeps the best score across builds.)
test("two builds under two paths of one site each play offline", async (t) => {
  const fs = require("node:fs");
  const path = require("node:path");
  const builds = { a: null, b: "fedcba9876543210" };
  const { server, browser } = await serveCopy(t, (folder) => {
    for (const [name, id] of Object.entries(builds)) {
      const dir = path.join(folder, "games", name);
      fs.cpSync(site(), dir, { recursive: true });
      if (id === null) continue;
      // Another build: another id in its worker.
      const worker = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
      const built = worker.match(/"([0-9a-f]{16})"/);
      assert.ok(built, "the worker names its build");
      writeAsBuilt(dir, "sw.js", worker.replace(built[1], id));
    }
  });
  const cachedAndControlled = (page, scope) => waitFor(`${scope} cached`, () => page.evaluate(async (s) => {
    if (!navigator.serviceWorker.controller) return false;
    for (const n of await caches.keys()) {
      const keys = (await (await caches.open(n)).keys()).map((r) => new URL(r.url).pathname);
      if ([s, s + "quendrix.js", s + "quendrix.wasm"].every((p) => keys.includes(p))) return true;
    }
    return false;
  }, scope), 20000);
  const pages = {};
  for (const name of Object.keys(builds)) {
    const scope = `/games/${name}/`;
    pages[name] = await game.open(browser, server.url + scope.slice(1));
    await game.waitForOptionsWindow(pages[name]);
    await cachedAndControlled(pages[name], scope);
  }
  for (const name of Object.keys(builds)) {
    const page = pages[name];
    await page.bringToFront();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "load" });
    await game.waitForOptionsWindow(page);
    await page.setOfflineMode(false);
  }
  // One cache for each, named after its scope.
  const names = await pages.a.evaluate(() => caches.keys());
  assert.equal(names.filter((n) => n.endsWith("@/games/a/")).length, 1, names.join(", "));
  assert.equal(names.filter((n) => n.endsWith("@/games/b/")).length, 1, names.join(", "));
});
