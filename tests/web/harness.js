// What the browser tests share: a static server for build-web/ on 127.0.0.1, Debian's
// Chromium started headless through puppeteer-core, and waiting. game_page.js puts them
// together as a test's set-up (browse, visit).
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const kChromium = process.env.QX_CHROMIUM || "/usr/bin/chromium";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// The encodings a browser takes, best first, and the sibling file that holds each.
const kEncodings = [["br", ".br", zlib.brotliCompressSync], ["gzip", ".gz", zlib.gzipSync]];

// Serves `root` on a free port of 127.0.0.1 as a static host does: a file's brotli or gzip
// copy beside it (NAME.br, NAME.gz, as the build writes them) when the browser takes that
// encoding, else the file compressed as it is sent. Resolves to { url, close, requests,
// sent }.
function serve(root) {
  const requests = [];
  const sent = {};  // bytes of the last answer for each path, as sent
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    requests.push(name);
    // A folder's address is its index.html, as on a static host.
    const file = path.join(root, path.normalize(name.endsWith("/") ? name + "index.html" : name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    let body = fs.readFileSync(file);
    const headers = {
      "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    };
    const accepted = String(req.headers["accept-encoding"] || "");
    const encoding = kEncodings.find(([token]) => new RegExp(`\\b${token}\\b`).test(accepted));
    if (encoding) {
      const [token, suffix, compress] = encoding;
      body = fs.existsSync(file + suffix) ? fs.readFileSync(file + suffix) : compress(body);
      headers["Content-Encoding"] = token;
    }
    headers["Content-Length"] = body.length;
    sent[name] = body.length;
    res.writeHead(200, headers).end(body);
  });
  return new Promise((resolve, reject) => {
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        requests,
        sent,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

// A headless Chromium with a profile of its own, removed again by close().
async function launch(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "qx-chromium-"));
  const args = [
    "--headless=new",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
    "--window-size=1024,768",
    ...extraArgs,
  ];
  // Chromium's sandbox refuses to run as root; elsewhere it stays on.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args,
    ignoreDefaultArgs: ["--headless"],
    userDataDir: profile,
    protocolTimeout: 120000,
    // The page sees the window as it is; full screen fills the screen.
    defaultViewport: null,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, profile, close };
}

async function waitFor(what, test, timeoutMs = 60000, stepMs = 50) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The site under test: build-web/, as scripts/web.sh names it.
function site() {
  if (!process.env.QX_SITE) throw new Error("QX_SITE is not set (scripts/web.sh sets it)");
  return process.env.QX_SITE;
}

// `root` (the site unless named) served until the test context `t` ends, for a test
// whose subtests each launch a browser of their own.
async function served(t, root = null) {
  const server = await serve(root || site());
  t.after(() => server.close());
  return server;
}

module.exports = { serve, launch, served, site, waitFor, sleep };
