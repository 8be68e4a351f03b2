// The browser build's tests: the simulator built for Node against the Linux one, and the
// page in Debian's headless Chromium, served on 127.0.0.1 by the test itself.
//
//   QX_SITE         build-web/ (index.html, .js, .wasm, icons)
//   QX_NODE_SIM     the simulator built for Node (quendrix-sim.js)
//   QX_DESKTOP_SIM  the Linux simulator
//   QX_OPTIONS_PNG  the desktop build's options window, as its painter test left it
"use strict";

const test = require("node:test");
const { describe, it, before, after } = test;
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

const { served, waitFor, sleep } = require("./harness");
const { readPng } = require("./png");
const { runSim, assertSame, checkScenario, scenarioFiles, kInlineScenarios } = require("./sim_parity");
const game = require("./game_page");
const { expectedLayout, placement, screenshot, unevenBlock, litIn, overlaps } = require("./layout");

const root = path.resolve(__dirname, "../..");
// How far apart two builds' blending of the same anti-aliased text may round.
const kBlendRounding = 4;
const env = (name) => {
  const v = process.env[name];
  if (!v) throw new Error(`${name} is not set (scripts/web.sh sets it)`);
  return v;
};

test("the simulator built for Node gives the Linux simulator's bytes", async (t) => {
  const node = [process.execPath, env("QX_NODE_SIM")];
  const desktop = [env("QX_DESKTOP_SIM")];
  const files = scenarioFiles(root);
  assert.ok(files.length >= 10, "the scenario files were found");
  for (const file of files) {
    await t.test(path.relative(root, file), () => {
      checkScenario(file, runSim(desktop, [file]), runSim(node, [file]));
    });
  }
  for (const [what, text] of kInlineScenarios) {
    await t.test(what, () => {
      const d = runSim(desktop, [], text);
      // A case that the Linux simulator took as fine would show nothing of its path.
      assert.ok(d.status !== 0 || d.stdout.length > 0 || Object.keys(d.files).length > 0, what);
      assertSame(what, d, runSim(node, [], text));
    });
  }
  await t.test("a missing scenario file", () => {
    assertSame("missing", runSim(desktop, ["/no/such/file.scn"]), runSim(node, ["/no/such/file.scn"]));
  });
});

// Where a failure leaves its pictures.
function shots() {
  const dir = path.join(env("QX_SITE"), "..", "build-web-test");
  fs.mkdirSync(dir, { recursive: true });
  return dir;
}

test("the page's files stay within 2 MB compressed", () => {
  const site = env("QX_SITE");
  let total = 0;
  for (const name of fs.readdirSync(site)) {
    const file = path.join(site, name);
    if (/\.(gz|br)$/.test(name)) continue;  // a host sends these instead, not beside
    if (fs.statSync(file).isFile()) total += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  }
  assert.ok(total > 100 * 1024, `a real program (${total} bytes)`);
  assert.ok(total <= 2 * 1024 * 1024, `${total} bytes compressed`);
});

// The same bytes inside: a copy left from an earlier build would send that build.
test("each file has its gzip and brotli copies beside it, the same bytes inside", () => {
  const site = env("QX_SITE");
  const names = fs.readdirSync(site).filter((n) => !/\.(gz|br)$/.test(n) &&
    fs.statSync(path.join(site, n)).isFile());
  assert.ok(names.includes("quendrix.wasm"), names.join(", "));
  for (const name of names) {
    const whole = fs.readFileSync(path.join(site, name));
    const gz = fs.readFileSync(path.join(site, name + ".gz"));
    const br = fs.readFileSync(path.join(site, name + ".br"));
    assert.ok(zlib.gunzipSync(gz).equals(whole), `${name}.gz`);
    assert.ok(zlib.brotliDecompressSync(br).equals(whole), `${name}.br`);
  }
});

test("without WebAssembly the page says so", async (t) => {
  const { server, page } = await game.visit(t, { beforeLoad: () => { delete window.WebAssembly; } });
  const text = await page.$eval("#status-text", (e) => e.textContent);
  assert.match(text, /needs WebAssembly/);
  assert.equal(await page.$eval("#status", (e) => e.hidden), false);
  assert.ok(!server.requests.includes("/quendrix.js"), "the program is not fetched");
});

// One page played through, step by step: each step starts where the one before left it.
describe("a player's session: options, play, the end, a reload", () => {
  let session, page;
  let first;              // the options window as it opened
  let chosen;             // as it was left for Start Game
  let fileAfterFirstRun;  // the settings file the first run wrote
  before(async () => {
    session = await game.visit(null);
    page = session.page;
  });
  after(() => session?.close());

  it("the shell is our own", async () => {
    assert.equal(await page.title(), "Quendrix");
    const icons = await page.$$eval("link[rel=icon]", (l) => l.map((e) => e.href));
    assert.ok(icons.some((h) => h.endsWith("/favicon.png")));
    const icon = await page.evaluate(async (h) => {
      const r = await fetch(h);
      return { ok: r.ok, type: r.headers.get("Content-Type") };
    }, icons[0]);
    assert.deepEqual(icon, { ok: true, type: "image/png" });
    assert.match(await page.$eval("#help", (e) => e.textContent), /Tab.*Space.*Esc/s);
    // Loading showed a progress bar; once the program runs, the status line is gone and
    // the canvas stands on black.
    assert.equal(await page.$eval("#progress", (e) => e.tagName), "PROGRESS");
    await waitFor("the status line gone", () => page.$eval("#status", (e) => e.hidden), 10000);
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor),
      "rgb(0, 0, 0)");
  });

  it("the options window is the desktop build's picture", async () => {
    first = await game.waitForOptionsWindow(page);
    const desktop = readPng(env("QX_OPTIONS_PNG"));
    assert.deepEqual([first.width, first.height], [desktop.width, desktop.height]);
    // The same glyphs at the same places; the edges of the letters are blended onto the
    // face colour by SDL's SIMD code on the desktop and its plain C in the browser,
    // which round a level or few apart. A glyph a pixel off differs by far more.
    const diff = game.differingPixels(first, desktop, kBlendRounding);
    if (diff.count) game.saveCanvas(path.join(shots(), "options_window.png"), first);
    assert.equal(diff.count, 0, `pixels that differ, the first at ${diff.first}`);
  });

  // Tab moves the focus frame; Space on a check box toggles it; a click toggles the
  // other. The settings file at the end shows what was taken over.
  it("Tab, Space and clicks work on the options window", async () => {
    assert.ok(first, "the options window was shown");
    await page.keyboard.press("Tab");
    const onKeyboard = await game.canvas(page);
    assert.ok(game.differingPixels(onKeyboard, first).count > 0, "Tab moved the focus");
    await page.keyboard.press("Tab");
    const onAudio = await game.canvas(page);
    await page.keyboard.press("Space");
    const audioOff = await game.canvas(page);
    assert.ok(game.differingPixels(audioOff, onAudio).count > 0, "Space unchecked Use Audio");
    await game.clickControl(page, "Window Mode");
    const windowOn = await game.canvas(page);
    assert.ok(game.differingPixels(windowOn, audioOff).count > 0, "the click checked Window Mode");
    // Focus is on Window Mode now (a click takes it): once more Tab reaches Start Game.
    await page.keyboard.press("Tab");
    chosen = await game.canvas(page);
    assert.ok(game.differingPixels(chosen, windowOn).count > 0, "Tab reached Start Game");
  });

  it("Space starts play; Left held moves the cannon", async () => {
    await page.keyboard.press("Space");
    await game.waitForScreen(page, 640, 480);
    await sleep(300);
    const { before, after } = await game.moveCannonLeft(page);
    assert.ok(after !== null && after < before - 10, `the cannon moved left: from ${before} to ${after}`);
  });

  it("Space held scores, and nothing is written during play", async () => {
    // Back under the formation: from the far left the shots may miss it for long.
    await game.tap(page, "ArrowRight", 1000);
    await game.scoreWithSpaceHeld(page);
    await page.keyboard.up("Space");
    assert.equal(await game.readSettings(page), null, "nothing is written during play");
  });

  it("Escape's release ends the run and the file holds the options and the best score", async () => {
    await page.keyboard.down("Escape");
    await sleep(200);
    assert.equal(await game.ended(page), false, "the game goes on while Escape is down");
    await page.keyboard.up("Escape");
    await waitFor("the end of the game", () => game.ended(page), 10000);
    fileAfterFirstRun = await game.readSettings(page);
    const parsed = game.parseSettings(fileAfterFirstRun);
    assert.deepEqual([parsed.useKeys, parsed.useAudio, parsed.useWin], [0, 0, 1]);
    assert.ok(parsed.hiScore >= 10, `a best score was made: ${parsed.hiScore}`);
    assert.equal(fileAfterFirstRun, game.settingsText(0, 0, 1, parsed.hiScore));
  });

  it("the end page shows the last score and the file's best score", async () => {
    const parsed = game.parseSettings(fileAfterFirstRun);
    assert.ok(parsed, "the previous step saved a file");
    const ended = await page.$eval("#ended", (e) => e.innerText);
    assert.match(ended, /game has ended/);
    const scores = ended.match(/Score: (\d+) · High Score: (\d+)/);
    assert.ok(scores, `the scores on the end page: ${ended}`);
    assert.equal(Number(scores[2]), parsed.hiScore);
    assert.ok(Number(scores[1]) <= parsed.hiScore);
    assert.ok(await page.$eval("#again", (e) => !e.hidden && e.offsetParent !== null));
  });

  it("after a reload the options and the best score are the last run's", async () => {
    assert.ok(fileAfterFirstRun, "the previous step saved a file");
    await page.click("#again");
    await page.waitForNavigation({ waitUntil: "load" }).catch(() => {});
    const shown = await game.waitForOptionsWindow(page);
    assert.equal(game.differingPixels(shown, chosen).count, 0, "the options as chosen last run");
    assert.ok(game.differingPixels(shown, first).count > 0, "not the defaults");
    // A short run that scores nothing: the file keeps the best score read at start.
    await page.keyboard.press("Space");
    await game.waitForScreen(page, 640, 480);
    await sleep(300);
    await game.tap(page, "Escape");
    await waitFor("the end of the game", () => game.ended(page), 10000);
    assert.equal(await game.readSettings(page), fileAfterFirstRun);
  });
});

test("full screen with sound: thirty seconds of play", async (t) => {
  // A screen that holds the game's twice over, so that the scaling shows.
  const { page } = await game.visit(t, { args: ["--window-size=1600,1200", "--screen-info={1600x1200}"] });
  const options = await game.waitForOptionsWindow(page);
  t.diagnostic(`page load to options window: ${options.loadMs} ms`);

  // The defaults of a first visit: Keyboard, Use Audio, full screen.
  await page.keyboard.press("Space");
  await game.waitForScreen(page, 640, 480);
  await waitFor("full screen", () => page.evaluate(() => document.fullscreenElement?.id === "stage"), 5000);
  await t.test("the picture fills the screen by the desktop full screen's rule", async () => {
    const at = await waitFor("the picture laid out", async () => {
      const p = await placement(page);
      return p.picture.width > 640 ? p : null;
    }, 5000);
    const want = expectedLayout("full screen", [1600, 1200], 1);
    assert.deepEqual([at.view.width, at.view.height], want.stage, "the stage is the whole screen");
    assert.deepEqual([at.picture.x, at.picture.y, at.picture.width, at.picture.height],
      [want.x, want.y, want.width, want.height]);
    assert.equal(at.scale, String(want.scale));
  });

  // What reaches the speakers: a tap beside SDL's output node.
  await page.evaluate(() => {
    const sdl = window.Module.SDL2;
    const tap = sdl.audioContext.createAnalyser();
    tap.fftSize = 2048;
    sdl.audio.scriptProcessorNode.connect(tap);
    const samples = new Float32Array(tap.fftSize);
    window.qxLoudest = 0;
    setInterval(() => {
      tap.getFloatTimeDomainData(samples);
      for (const v of samples) window.qxLoudest = Math.max(window.qxLoudest, Math.abs(v));
    }, 20);
  });

  const framesAtStart = await game.frames(page);
  const started = Date.now();
  await page.keyboard.down("Space");
  for (let i = 0; Date.now() - started < 30000; ++i) {
    const key = i % 2 ? "ArrowRight" : "ArrowLeft";
    await page.keyboard.down(key);
    await sleep(1500);
    await page.keyboard.up(key);
  }
  await page.keyboard.up("Space");
  const frames = (await game.frames(page)) - framesAtStart;
  const seconds = (Date.now() - started) / 1000;
  t.diagnostic(`frames a second over ${seconds.toFixed(1)} s: ${(frames / seconds).toFixed(2)}`);

  await t.test("sound plays after the Start Game press", async () => {
    const audio = await page.evaluate(() => ({
      state: window.Module.SDL2.audioContext.state, loudest: window.qxLoudest }));
    assert.equal(audio.state, "running");
    assert.ok(audio.loudest > 0.01, `the firing is heard: loudest sample ${audio.loudest}`);
  });
  await t.test("the frames kept coming", () => {
    // Pacing is measured and reported, not held to a figure here; a page that stalled
    // would show a handful of frames.
    assert.ok(frames > seconds * 20, `${frames} frames in ${seconds} s`);
  });
  await t.test("the console shows no error", () => {
    assert.deepEqual(page.qxErrors, []);
  });
  await t.test("Escape ends the game and the file says full screen with sound", async () => {
    await game.tap(page, "Escape");
    await waitFor("the end of the game", () => game.ended(page), 10000);
    assert.equal(await page.evaluate(() => document.fullscreenElement), null, "full screen left");
    const s = game.parseSettings(await game.readSettings(page));
    assert.deepEqual([s.useKeys, s.useAudio, s.useWin], [0, 1, 0]);
    assert.ok(s.hiScore >= 10, `best score ${s.hiScore}`);
  });
});

// Leaving the page during play is the page's close request: the run ends as at the
// desktop window's close box, and the best score just made is kept.
const kLeavings = [
  ["closing the tab", async (page) => { await page.close({ runBeforeUnload: false }); }],
  ["reloading the page", async (page) => { await page.reload({ waitUntil: "load" }); }],
  ["going to another page", async (page, url) => { await page.goto(url + "favicon.png"); }],
];

test("leaving the page during play keeps a best score just made", async (t) => {
  const server = await served(t);
  for (const [what, leave] of kLeavings) {
    await t.test(what, async (s) => {
      const { browser, page } = await game.visit(s, { server });
      await game.waitForOptionsWindow(page);
      await game.playWindowedAndScore(page);
      assert.equal(await game.readSettings(page), null, "nothing saved before leaving");
      await leave(page, server.url);
      // The write was sent as the page went; the database may finish it a moment later,
      // later still on a loaded machine.
      const again = await game.open(browser, server.url);
      await game.waitForOptionsWindow(again);
      const saved = game.parseSettings(
        await waitFor("the settings file", () => game.readSettings(again), 30000, 200).catch(() => null));
      assert.ok(saved, "the settings file was saved");
      assert.deepEqual([saved.useKeys, saved.useAudio, saved.useWin], [0, 1, 1]);
      assert.ok(saved.hiScore >= 10, `best score ${saved.hiScore}`);
    });
  }
});

// Another tab or a minimised window hides the page: the settings are written at once (a
// page in the background may be discarded without another word), nothing is shown, and
// the run goes on; shown again, play carries on where it was.
test("hiding the page during play keeps the best score, and play goes on", async (t) => {
  const { page } = await game.visit(t);
  await game.waitForOptionsWindow(page);
  await game.playWindowedAndScore(page);
  await page.keyboard.up("Space");
  assert.equal(await game.readSettings(page), null, "nothing saved before hiding");

  // The browser's window minimised: the page is hidden as by the player, timers slowed.
  const cdp = await page.target().createCDPSession();
  const { windowId } = await cdp.send("Browser.getWindowForTarget");
  const windowState = (state) => cdp.send("Browser.setWindowBounds", { windowId, bounds: { windowState: state } });
  const visibility = () => page.evaluate(() => document.visibilityState);
  await windowState("minimized");
  await waitFor("the page hidden", async () => (await visibility()) === "hidden", 5000);
  const text = await waitFor("the settings file", () => game.readSettings(page), 30000, 200);
  const saved = game.parseSettings(text);
  assert.ok(saved.hiScore >= 10, `a best score was kept: ${saved.hiScore}`);
  assert.equal(text, game.settingsText(0, 1, 1, saved.hiScore), "the bytes of a run's end");
  const presented = await game.frames(page);
  await sleep(2000);
  assert.equal(await game.frames(page), presented, "no frame runs while hidden");
  assert.equal(await game.ended(page), false, "the run goes on");

  await windowState("normal");
  await waitFor("the page shown", async () => (await visibility()) === "visible", 5000);
  await waitFor("frames again", async () => (await game.frames(page)) > presented + 10, 5000);
  const { before, after } = await game.moveCannonLeft(page);
  assert.ok(after !== null && after < before - 10, `the cannon moved left: from ${before} to ${after}`);
  await game.tap(page, "Escape");
  await waitFor("the end of the game", () => game.ended(page), 10000);
  const last = game.parseSettings(await game.readSettings(page));
  assert.ok(last.hiScore >= saved.hiScore, `the best score at the end: ${last.hiScore}`);
});

// A device that fails shows the Error box's text in the page's dialog; after OK the run
// is over and no settings file is written.
const kFailures = [
  ["no Web Audio", () => { delete window.AudioContext; delete window.webkitAudioContext; },
    "Failed to Initialize Sound Environment"],
  ["full screen refused", () => {
    Element.prototype.requestFullscreen = () => Promise.reject(new TypeError("refused"));
  }, "Failed to open Fullscreen, try Window Mode."],
];

test("a device that fails shows the page's Error dialog", async (t) => {
  const server = await served(t);
  for (const [what, breakIt, text] of kFailures) {
    await t.test(what, async (s) => {
      const { page } = await game.visit(s, { server, beforeLoad: breakIt });
      await game.waitForOptionsWindow(page);
      await page.keyboard.press("Space");
      await waitFor("the dialog", () => page.$eval("#error", (d) => d.open), 10000);
      assert.equal(await page.$eval("#error-title", (e) => e.textContent), "Error");
      assert.equal(await page.$eval("#error-text", (e) => e.textContent), text);
      assert.equal(await game.ended(page), false, "the run waits for OK");
      await page.click("#error button");
      await waitFor("the end of the run", () => game.ended(page), 10000);
      assert.equal(await game.readSettings(page), null, "no settings file");
    });
  }
});
require("./storage");

// The page as everyone who opens it plays it: sizes and zooms, touch, hidden tabs, offline.
require("./players");

// A game controller alone, through the Gamepad API.
require("./gamepad");
