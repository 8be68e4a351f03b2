// Figures for the browser build, printed, not checked: a tool to run by hand
// (scripts/web.sh measure), whose numbers depend on the machine and its load.
//
//   node measure.js SITE [SECONDS] [SCREENSHOT.png [PHONE.png]]
//
// Serves SITE on 127.0.0.1, opens it in headless Chromium and prints: the download
// (bytes as sent, from the build's brotli copies, and with gzip), the time from opening the page to the
// options window, and over SECONDS of play in Window Mode (Space held, the cannon
// sweeping): frames presented a second, the rows the canvas was sent (frames that
// changed nothing send none), and the CPU of the renderer process (the page's JavaScript
// and WebAssembly) and of the whole browser, as shares of one core. With a file name it
// also saves a picture of the page in play, and with a second one a picture of the page
// on a phone held sideways, played by touch.
//
// The load time (from the start of the navigation to the draw that completed the options
// window, timed in the page) stands beside a floor page's: one that fetches as many bytes
// as the game's page sends (incompressible, so as many go over the wire) and then paints a
// picture of the options window's size, timed the same way; median of alternating rounds.
// Both are served as a static host serves the build's files: each from its brotli copy;
// once over this machine's loopback and once over a line like a player's. A third page,
// the module's floor (below), shows what the game's own module costs before any of it
// runs.
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { serve, launch, sleep } = require("./harness");
const game = require("./game_page");

const kTicks = 100;
const kShotAfterMs = 7000;  // clock ticks a second in /proc/PID/stat (USER_HZ on Linux)

function cpuTicks(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(fields[11]) + Number(fields[12]);  // utime + stime
}

// The browser's processes by the --type= of their command line ("browser" for its own).
function chromiumProcesses(rootPid) {
  const found = [];
  const walk = (pid) => {
    let cmd = "";
    try {
      cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0").join(" ");
    } catch {
      return;
    }
    const type = (cmd.match(/--type=(\S+)/) || [null, "browser"])[1];
    found.push({ pid, type });
    let children = "";
    try {
      children = fs.readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8");
    } catch {
      return;
    }
    for (const c of children.split(" ").filter(Boolean)) walk(Number(c));
  };
  walk(rootPid);
  return found;
}

const kLoadRounds = 5;

// Bytes of a file of the site as gzip sends it: its .gz copy, else compressed here.
function gzipSize(site, name) {
  const file = path.join(site, name === "/" ? "index.html" : name);
  if (fs.existsSync(file + ".gz")) return fs.statSync(file + ".gz").size;
  return zlib.gzipSync(fs.readFileSync(file)).length;
}

// A file of a floor page's site, with the compressed copies the server sends (random
// bytes stay as many compressed).
function writeSent(dir, name, data) {
  fs.writeFileSync(path.join(dir, name), data);
  fs.writeFileSync(path.join(dir, name + ".br"), zlib.brotliCompressSync(data));
  fs.writeFileSync(path.join(dir, name + ".gz"), zlib.gzipSync(data));
}

// A floor page's index.html (the site's root, as game.open asks for it): `script`, which
// calls paint() once it has what it waits for, painting a canvas like the options window
// (`red` 0 or 1 in its button, so that what it read is used).
function writeFloorPage(dir, script) {
  fs.writeFileSync(path.join(dir, "index.html"), `<!doctype html><html><body>
<canvas id="canvas" width="192" height="190"></canvas><script>
function paint(red) {
  const c = document.getElementById("canvas").getContext("2d");
  c.fillStyle = "rgb(212,208,200)"; c.fillRect(0, 0, 192, 190);
  c.fillStyle = "rgb(" + red + ",0,0)"; c.fillRect(66, 162, 65, 21);
}
${script}
</script></body></html>`);
}

// A site of the floor page: fetching floor.bin of `bytes`, sent as the game's files are,
// from a compressed copy beside it, and painting once it has it.
function floorSite(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qx-floor-"));
  writeSent(dir, "floor.bin", crypto.randomBytes(bytes));
  writeFloorPage(dir, `fetch("floor.bin").then((r) => r.arrayBuffer()).then((b) => paint(new Uint8Array(b)[0] & 1));`);
  return dir;
}

// A second floor: the least a page running the game's own module can do. It fetches
// SITE's quendrix.wasm (from its brotli copy) and the rest of `bytes` as padding,
// compiles and instantiates the module with a do-nothing function for each import
// (nothing of it runs), opens an IndexedDB database and reads its files, as the page
// reads the settings before play, and then paints as the floor page does. What the game's
// page takes beyond this is its runtime and its program; what this takes beyond the floor
// page is the module alone.
function moduleFloorSite(site, bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qx-module-floor-"));
  for (const name of ["quendrix.wasm", "quendrix.wasm.br"]) fs.copyFileSync(path.join(site, name), path.join(dir, name));
  writeSent(dir, "pad.bin", crypto.randomBytes(Math.max(1, bytes - fs.statSync(path.join(site, "quendrix.wasm.br")).size)));
  writeFloorPage(dir, `function imports(module) {
  const all = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    all[from] ||= {};
    all[from][name] = kind === "memory" ? new WebAssembly.Memory({ initial: 256, maximum: 32768 })
      : kind === "table" ? new WebAssembly.Table({ initial: 4096, element: "anyfunc" }) : () => 0;
  }
  return all;
}
const files = new Promise((resolve) => {
  const open = indexedDB.open("floor", 1);
  open.onupgradeneeded = () => open.result.createObjectStore("files");
  open.onsuccess = () => {
    const read = open.result.transaction("files").objectStore("files").getAll();
    read.onsuccess = () => resolve(read.result);
  };
});
const padding = fetch("pad.bin").then((r) => r.arrayBuffer());
WebAssembly.compileStreaming(fetch("quendrix.wasm"))
  .then((m) => WebAssembly.instantiate(m, imports(m)))
  .then(() => Promise.all([files, padding])).then(([stored]) => paint(stored.length & 1));`);
  return dir;
}

// Notes the time (from the start of the navigation) of every draw on the options
// window's canvas, in the page.
function noteDraws() {
  window.qxDrawnAt = [];
  const proto = CanvasRenderingContext2D.prototype;
  for (const name of ["putImageData", "drawImage", "fillRect"]) {
    const draw = proto[name];
    proto[name] = function (...args) {
      if (this.canvas && this.canvas.id === "canvas") window.qxDrawnAt.push(performance.now());
      return draw.apply(this, args);
    };
  }
}

// Milliseconds from the start of the navigation to the draw that completed the options
// window (the last before its picture was seen whole and still), on a first visit over
// `line` (null: the loopback as it is): timed in the page, so that the polling that sees
// it adds nothing. Beside it, as polling the canvas from outside sees it (every 50 ms,
// until two looks agree), as the earlier figures were taken.
async function loadTime(browser, url, line) {
  const setUp = line && (async (page) => {
    const cdp = await page.target().createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, ...line });
  });
  // A first visit: a context of its own has no service worker (which would answer from
  // its cache) and no cache of an earlier load.
  const visit = await browser.createBrowserContext();
  try {
    const p = await game.open(visit, url, noteDraws, setUp);
    const polled = (await game.waitForOptionsWindow(p)).loadMs;
    const drawnAt = await p.evaluate(() => window.qxDrawnAt);
    return { time: Math.round(drawnAt[drawnAt.length - 1]), polled };
  } finally {
    await visit.close();
  }
}

// A player's line rather than this machine's loopback: 10 Mbit/s down with 40 ms of
// round trip. On the loopback the download takes a few milliseconds and the load is the
// page's work alone; over a line, the page works while the program is still arriving.
const kPlayersLine = { latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 2e6 / 8 };
// A slow phone line (1.6 Mbit/s down, 750 kbit/s up, 150 ms of round trip), where the wait
// is the bytes: the options window should stand within kSlowLineGoalMs.
const kSlowLine = { latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const kSlowLineGoalMs = 1500;
// The page itself as sent (the page, its script and its module, brotli), at most this.
const kPageGoalKiB = 220;

// The CPU floor: a page that sends a whole 640x480 frame to a canvas 76 times a second,
// each to its own deadline by the page's timer as the game's page paces itself, and does
// nothing else.
const kCpuFloorPage = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480"></canvas><script>
const c = document.getElementById("c").getContext("2d");
const img = c.createImageData(640, 480);
for (let i = 3; i < img.data.length; i += 4) img.data[i] = 255;
const interval = 1000 / 76;
let next = performance.now(), n = 0;
function frame() {
  img.data[(n++ % (640 * 480)) * 4 + 1] ^= 255;  // a frame that differs from the last
  c.putImageData(img, 0, 0);
  next += interval;
  setTimeout(frame, Math.max(0, next - performance.now()));
}
frame();
</script></body></html>`;

// Each process's CPU ticks now, to share out over a span later.
function ticksOf(procs) {
  return new Map(procs.map((x) => [x.pid, cpuTicks(x.pid)]));
}

// Each process's share of one core since `before`, over `elapsed` seconds.
function sharesSince(procs, before, elapsed) {
  return procs.map((x) => {
    let now = before.get(x.pid);
    try { now = cpuTicks(x.pid); } catch { /* gone */ }
    return { ...x, share: (now - before.get(x.pid)) / kTicks / elapsed };
  });
}

// The whole browser's share of one core over `seconds` on the CPU floor page, in a window
// like the game's.
async function cpuFloorShare(seconds) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qx-cpu-floor-"));
  fs.writeFileSync(path.join(dir, "index.html"), kCpuFloorPage);
  const server = await serve(dir);
  const b = await launch(["--window-size=760,660"]);
  try {
    const p = await b.browser.newPage();
    await p.goto(server.url, { waitUntil: "load" });
    await sleep(1000);
    const procs = chromiumProcesses(b.browser.process().pid);
    const before = ticksOf(procs);
    const t0 = Date.now();
    await sleep(seconds * 1000);
    const used = sharesSince(procs, before, (Date.now() - t0) / 1000);
    return used.reduce((sum, x) => sum + x.share, 0);
  } finally {
    await b.close();
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const median = (v) => [...v].sort((a, c) => a - c)[Math.floor(v.length / 2)];

async function main() {
  const [site, secondsArg, shot, phoneShot] = process.argv.slice(2);
  const seconds = Number(secondsArg || 30);
  const server = await serve(path.resolve(site));
  // A window whose view holds the picture at one device pixel a game pixel.
  const b = await launch(["--window-size=760,660"]);
  try {
    const p = await game.open(b.browser, server.url, () => {
      // The rows each putImageData sends to the play canvas.
      window.qxRowsSent = 0;
      window.qxSends = 0;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...dirty) {
        if (this.canvas && this.canvas.id === "screen") {
          window.qxRowsSent += dirty.length === 4 ? dirty[3] : image.height;
          window.qxSends++;
        }
        return put.call(this, image, dx, dy, ...dirty);
      };
    });
    const options = await game.waitForOptionsWindow(p);
    await game.clickControl(p, "Window Mode");
    await game.clickControl(p, "Start Game");
    await game.waitForScreen(p, 640, 480);
    await sleep(1000);

    const procs = chromiumProcesses(b.browser.process().pid);
    // The renderer that draws this page is the busiest once play runs.
    const before = ticksOf(procs);
    const frames0 = await game.frames(p);
    const sent0 = await p.evaluate(() => [window.qxRowsSent, window.qxSends]);
    const t0 = Date.now();
    await p.keyboard.down("Space");
    let shotTaken = !shot;
    for (let i = 0; Date.now() - t0 < seconds * 1000; ++i) {
      // The picture a few seconds in: play well under way, the game not yet over.
      if (!shotTaken && Date.now() - t0 > kShotAfterMs) {
        await p.screenshot({ path: shot });
        shotTaken = true;
      }
      const key = i % 2 ? "ArrowRight" : "ArrowLeft";
      await p.keyboard.down(key);
      await sleep(1500);
      await p.keyboard.up(key);
    }
    const elapsed = (Date.now() - t0) / 1000;
    const frames = (await game.frames(p)) - frames0;
    const sent1 = await p.evaluate(() => [window.qxRowsSent, window.qxSends]);
    const rows = sent1[0] - sent0[0], sends = sent1[1] - sent0[1];
    const used = sharesSince(procs, before, elapsed);
    await p.keyboard.up("Space");

    const renderer = used.filter((x) => x.type === "renderer").sort((a, c) => c.share - a.share)[0];
    const total = used.reduce((s, x) => s + x.share, 0);
    let download = 0, gzipped = 0;
    const sent = server.sent;
    for (const v of Object.values(sent)) download += v;
    for (const name of Object.keys(sent)) gzipped += gzipSize(site, name);
    console.log(`download as sent (the build's brotli copies): ${(download / 1024).toFixed(0)} KiB ` +
      `(${Object.entries(sent).map(([k, v]) => `${k} ${(v / 1024).toFixed(0)}`).join(", ")}); ` +
      `with gzip ${(gzipped / 1024).toFixed(0)} KiB (goal <= 600 KiB)`);
    const page3 = (sent["/"] || sent["/index.html"] || 0) + (sent["/quendrix.js"] || 0) + (sent["/quendrix.wasm"] || 0);
    console.log(`the page as sent (index.html, quendrix.js, quendrix.wasm; brotli): ` +
      `${(page3 / 1024).toFixed(1)} KiB (goal <= ${kPageGoalKiB} KiB)`);
    console.log(`first opening to options window, as polling sees it: ${options.loadMs} ms`);
    // Alternating rounds of the page and of its floor, each on a fresh page.
    const floorDir = floorSite(download), moduleFloorDir = moduleFloorSite(site, download);
    const floor = await serve(floorDir), moduleFloor = await serve(moduleFloorDir);
    try {
      // The load's goal is over a player's line; the loopback's figure is the page's own work.
      for (const [line, what, goal] of [[null, "this machine's loopback", "not a goal"],
                                        [kPlayersLine, "10 Mbit/s, 40 ms round trip", "goal <= 1.2x"],
                                        [kSlowLine, "1.6 Mbit/s, 150 ms round trip", "the wait is the bytes"]]) {
        const page = { times: [], polled: [] }, floorPage = { times: [], polled: [] };
        const moduleFloorPage = { times: [], polled: [] };
        for (let i = 0; i < kLoadRounds; ++i) {
          for (const [into, at] of [[page, server.url], [floorPage, floor.url], [moduleFloorPage, moduleFloor.url]]) {
            const t = await loadTime(b.browser, at, line);
            into.times.push(t.time);
            into.polled.push(t.polled);
          }
        }
        const m = median(page.times), f = median(floorPage.times), mf = median(moduleFloorPage.times);
        console.log(`load to options window over ${what}, median of ${kLoadRounds}: ${m} ms; floor page of ` +
          `${(download / 1024).toFixed(0)} KiB: ${f} ms; ${(m / f).toFixed(2)}x (${goal})`);
        const mp = median(page.polled), fp = median(floorPage.polled);
        console.log(`  as polling sees it: ${mp} ms; floor page ${fp} ms; ${(mp / fp).toFixed(2)}x`);
        console.log(`  a page that only compiles and instantiates quendrix.wasm and reads a database: ` +
          `${mf} ms, ${(mf / f).toFixed(2)}x the floor page`);
        if (line === kSlowLine)
          console.log(`  options window on the slow line: ${(m / 1000).toFixed(2)} s (goal <= ${kSlowLineGoalMs / 1000} s)`);
      }
    } finally {
      await floor.close();
      await moduleFloor.close();
      fs.rmSync(floorDir, { recursive: true, force: true });
      fs.rmSync(moduleFloorDir, { recursive: true, force: true });
    }
    console.log(`frames a second over ${elapsed.toFixed(1)} s: ${(frames / elapsed).toFixed(2)}`);
    console.log(`canvas updates: ${(100 * (frames - sends) / frames).toFixed(1)}% of frames send nothing; ` +
      `rows sent a frame: ${(rows / frames).toFixed(1)} of 480 on average`);
    console.log(`CPU, share of one core: renderer ${(renderer.share * 100).toFixed(1)}%, ` +
      `whole browser ${(total * 100).toFixed(1)}% (` +
      used.filter((x) => x.share > 0.005).map((x) => `${x.type} ${(x.share * 100).toFixed(1)}%`).join(", ") + ")");
    await p.close();  // the game's page stops before the floor's runs
    const floorShare = await cpuFloorShare(seconds);
    console.log(`whole browser CPU beside a page that puts a 640x480 frame 76 times a second: ` +
      `${(total * 100).toFixed(1)}% against ${(floorShare * 100).toFixed(1)}%, ` +
      `${(total / floorShare).toFixed(2)}x (goal <= 1.0x)`);
  } finally {
    await b.close();
    if (!phoneShot) await server.close();
  }
  if (phoneShot) {
    try {
      await phonePicture(server.url, phoneShot);
    } finally {
      await server.close();
    }
  }
}

// A phone held sideways (844x390 CSS pixels at 2 device pixels each), full screen, the
// page's touch controls beside the picture, Fire and Left held.
async function phonePicture(url, file) {
  const b = await launch(["--force-device-scale-factor=2"]);
  try {
    const p = await game.open(b.browser, url, null, (page) => page.setViewport(
      { width: 844, height: 390, deviceScaleFactor: 0, isMobile: true, hasTouch: true }));
    await game.waitForOptionsWindow(p);
    await game.tapControl(p, "Window Mode");
    await game.tapControl(p, "Start Game");
    await game.waitForScreen(p, 640, 480);
    await sleep(1500);
    await game.holdButtons(p, ["Fire", "Left"]);
    await sleep(1200);
    await p.screenshot({ path: file });
    await game.holdButtons(p, []);
  } finally {
    await b.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
