// The browser build in Debian's chromium, measured (bench/web.sh runs it):
//   node bench/web_page.js URL
// prints one JSON object: the bytes that came over the network (compressed, as sent,
// to the page and its service worker)
// and the time from the navigation until the start screen first accepts a touch
// (the page's first interactive frame), on a fresh profile; then the drawn frame's
// time in the game's loop at 480 x 800 (p50, p99) while the built-in player plays
// level 1; and the wasm heap at the end of that.
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require(path.join(__dirname, "..", "tests", "web", "node_modules", "puppeteer-core"));

function findChromium() {
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const n of ["chromium", "chromium-browser"])
      if (fs.existsSync(path.join(dir, n))) return path.join(dir, n);
  throw new Error("no chromium on PATH");
}

// A loopback proxy in front of the server that counts every byte it hands on, as
// sent (compressed where the server compressed): the page's fetches and the service
// worker's alike.
function countingProxy(upstream) {
  const counter = { bytes: 0 };
  const target = new URL(upstream);
  const server = http.createServer((req, res) => {
    const up = http.request({ host: target.hostname, port: target.port, path: req.url, method: req.method,
                              headers: req.headers }, (r) => {
      res.writeHead(r.statusCode, r.headers);
      r.on("data", (chunk) => { counter.bytes += chunk.length; });
      r.pipe(res);
    });
    up.on("error", () => { res.writeHead(502); res.end(); });
    req.pipe(up);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    counter.url = `http://127.0.0.1:${server.address().port}/`;
    counter.close = () => server.close();
    resolve(counter);
  }));
}

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

(async () => {
  const proxy = await countingProxy(process.argv[2]);
  const url = proxy.url;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "squadline-bench-"));
  const args = ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: process.env.SQUADLINE_CHROMIUM || findChromium(),
    headless: "new", args, userDataDir: profile });
  const out = {};
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 480, height: 800, hasTouch: true, isMobile: true });
    const t0 = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000, polling: 10 });
    out.firstTouchMs = Date.now() - t0;
    out.bytesBeforeTouch = proxy.bytes;

    await page.goto(url + "?level=1&autoplay=strong&seed=1");
    await page.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 15000));
    const ms = await page.evaluate(() => window.squadline.frameMs.slice());
    const gaps = await page.evaluate(() => window.squadline.frameGapMs.slice());
    ms.sort((a, b) => a - b);
    gaps.sort((a, b) => a - b);
    out.frames = ms.length;
    out.frameP50 = percentile(ms, 0.5);
    out.frameP99 = percentile(ms, 0.99);
    out.gapP50 = percentile(gaps, 0.5);
    out.gapP99 = percentile(gaps, 0.99);
    out.heap = await page.evaluate(() => Module.HEAP8.length);
  } finally {
    proxy.close();
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(JSON.stringify(out));
})().catch((e) => {
  console.error("web_page: " + e);
  process.exit(1);
});
