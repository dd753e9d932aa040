// The browser build in Debian's chromium (headless, software WebGL), served by a real
// squadline-rank from the page folder make web wrote.
//   node --test tests/web/browser.test.js   with SQUADLINE_WEB (the page folder),
//   SQUADLINE_RANK (the server program) and SQUADLINE_NATIVE (the native build).
// The page is driven as a player would: touches through the browser's own touch
// events, tabs, reloads; it is read through window.squadline (platform/web/page.js).
"use strict";
const { test } = require("node:test");
const assert = require("node:assert");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const WEB = process.env.SQUADLINE_WEB;
const RANK = process.env.SQUADLINE_RANK;
const NATIVE = process.env.SQUADLINE_NATIVE;
const CHROMIUM = process.env.SQUADLINE_CHROMIUM || findOnPath(["chromium", "chromium-browser"]);

function findOnPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const n of names) {
      const p = path.join(dir, n);
      if (fs.existsSync(p)) return p;
    }
  return null;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A certificate of our own for 127.0.0.1, and the hash chromium is told to trust it by.
function makeCertificate(scratch) {
  const cert = path.join(scratch, "cert.pem"), key = path.join(scratch, "key.pem");
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"], { stdio: "ignore" });
  const der = execFileSync("openssl", ["x509", "-pubkey", "-noout", "-in", cert]);
  const spki = execFileSync("openssl", ["pkey", "-pubin", "-outform", "der"], { input: der });
  const hash = require("node:crypto").createHash("sha256").update(spki).digest("base64");
  return { cert, key, hash };
}

// A squadline-rank of our own on a free loopback port, serving the page folder
// (over HTTPS with `tls`).
async function startServer(scratch, web = WEB, tls = null) {
  const tlsArgs = tls ? ["--tls-cert", tls.cert, "--tls-key", tls.key] : [];
  const child = spawn(RANK, ["--port", "0", "--db", path.join(scratch, "rank.db"), "--web", web, ...tlsArgs],
                      { stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("squadline-rank did not start: " + out)), 10000);
    child.stdout.on("data", (d) => {
      out += d;
      const m = /listening on ([0-9.]+):(\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(`${tls ? "https" : "http"}://${m[1]}:${m[2]}/`);
      }
    });
    child.stderr.on("data", (d) => (out += d));
    child.on("exit", (code) => reject(new Error(`squadline-rank exited (${code}): ${out}`)));
  });
  const exited = new Promise((r) => child.once("exit", r));
  return { url, stop: () => { child.kill("SIGTERM"); return exited; } };
}

// Chromium with a profile of its own (its IndexedDB, its service workers).
async function startBrowser(scratch, tls = null) {
  const args = ["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox"); // chromium refuses root without it
  if (tls) args.push("--ignore-certificate-errors-spki-list=" + tls.hash); // our certificate, as a phone trusts its own
  return puppeteer.launch({ executablePath: CHROMIUM, headless: "new", args,
    userDataDir: fs.mkdtempSync(path.join(scratch, "profile-")) });
}

// A phone-shaped tab with touch.
async function openPage(browser, url, errors) {
  const page = await browser.newPage();
  await page.setViewport({ width: 480, height: 800, hasTouch: true, isMobile: true });
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000 });
  return page;
}

const state = (page) => page.evaluate(() => window.squadline.state());

async function until(page, what, fn, timeoutMs) {
  const t0 = Date.now();
  for (;;) {
    const s = await state(page);
    if (fn(s)) return s;
    if (Date.now() - t0 > timeoutMs) assert.fail(`${what}: still ${JSON.stringify(s)}`);
    await sleep(250);
  }
}

// The canvas as drawn in the last frame: the share of pixels that are not black.
function drawnShare(page) {
  return page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => {
      const src = document.getElementById("canvas");
      const c = document.createElement("canvas");
      c.width = src.width;
      c.height = src.height;
      const ctx = c.getContext("2d");
      ctx.drawImage(src, 0, 0);
      const px = ctx.getImageData(0, 0, c.width, c.height).data;
      let lit = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 30) ++lit;
      resolve(lit / (px.length / 4));
    });
  }));
}

// A new player's first taps: the notice closed, the day's reward taken, the start
// button, then the tutorial's arrows to level 1 (design points, 480 x 800 from the top).
const NEW_PLAYER_TAPS = [[443, 47], [240, 658], [240, 498], [240, 700], [170, 705]];

async function tap(page, x, y, settleMs = 1500) {
  await page.touchscreen.tap(x, y);
  await sleep(settleMs);
}

function withEverything(name, body, timeout = 240000, https = false) {
  test(name, { timeout }, async () => {
    assert.ok(WEB && RANK && CHROMIUM, "SQUADLINE_WEB, SQUADLINE_RANK and a chromium are needed");
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "squadline-web-"));
    const tls = https ? makeCertificate(scratch) : null;
    const server = await startServer(scratch, WEB, tls);
    const browser = await startBrowser(scratch, tls);
    const errors = [];
    // puppeteer's own handles do not keep node running: with the server stopped, a
    // wait for the page would end the run.
    const alive = setInterval(() => {}, 1000);
    try {
      await body({ server, browser, errors, scratch });
      assert.deepStrictEqual(errors, [], "the page threw");
    } finally {
      clearInterval(alive);
      await browser.close();
      await server.stop().catch(() => {});
      fs.rmSync(scratch, { recursive: true, force: true });
    }
  });
}

withEverything("the page loads and draws the start screen", async ({ server, browser, errors }) => {
  const page = await openPage(browser, server.url, errors);
  const s = await until(page, "frames drawn", (s) => s.frames > 30, 20000);
  assert.strictEqual(s.battle, false);
  const share = await drawnShare(page);
  assert.ok(share > 0.5, `only ${(share * 100).toFixed(1)}% of the canvas is drawn`);
  // Letterboxed in any window: a landscape one keeps the 3:5 picture, centred.
  await page.setViewport({ width: 1200, height: 600, hasTouch: true, isMobile: true });
  await sleep(300);
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { w: r.width, h: r.height, left: r.left, top: r.top };
  });
  assert.ok(Math.abs(box.w / box.h - 0.6) < 0.01, `stretched: ${JSON.stringify(box)}`);
  assert.ok(Math.abs(box.h - 600) <= 1 && Math.abs(box.left - (1200 - box.w) / 2) <= 1, JSON.stringify(box));
});

withEverything("touches take a new player from the start screen into level 1", async ({ server, browser, errors }) => {
  const page = await openPage(browser, server.url, errors);
  await sleep(1000);
  // Sound locked (as a phone keeps it) starts with the next touch, whichever it is:
  // SDL's own unlock listens only once.
  const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  for (const [i, [x, y]] of NEW_PLAYER_TAPS.entries()) {
    await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.suspend());
    assert.notStrictEqual(await audio(), "running");
    await tap(page, x, y, 2500);
    assert.strictEqual(await audio(), "running", `no sound after touch ${i + 1}`);
  }
  const s = await until(page, "level 1 started", (s) => s.battle, 20000);
  assert.strictEqual(s.paused, false);
  // Every tap came as a finger of its own, none as a mouse the browser made up.
  assert.strictEqual(s.fingersBegun, NEW_PLAYER_TAPS.length);
  // Two fingers at once are two touches, each ended on its own.
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  await touch("touchStart", [{ x: 200, y: 600, id: 1 }]);
  await touch("touchStart", [{ x: 200, y: 600, id: 1 }, { x: 300, y: 500, id: 2 }]);
  await touch("touchMove", [{ x: 210, y: 590, id: 1 }, { x: 310, y: 490, id: 2 }]);
  await sleep(300);
  assert.strictEqual((await state(page)).fingersDown, 2);
  await touch("touchEnd", [{ x: 210, y: 590, id: 1 }]);
  await sleep(300);
  assert.strictEqual((await state(page)).fingersDown, 1);
  await touch("touchEnd", []);
  await sleep(300);
  const after = await state(page);
  assert.strictEqual(after.fingersDown, 0);
  assert.strictEqual(after.fingersBegun, NEW_PLAYER_TAPS.length + 2);
});

withEverything("?level=1&autoplay=strong&seed=1 plays to the results the desktop prints", async ({ server, browser, errors }) => {
  const page = await openPage(browser, server.url + "?level=1&autoplay=strong&seed=1", errors);
  await page.waitForFunction(() => window.squadline.result !== null, { timeout: 400000, polling: 1000 });
  const line = await page.evaluate(() => window.squadline.result);
  const native = execFileSync(path.join(NATIVE, "squadline"),
    ["--headless", "--assets", path.join(NATIVE, "assets"), "--data-dir", fs.mkdtempSync(path.join(os.tmpdir(), "sq-")),
     "--level", "1", "--autoplay=strong", "--seed", "1"], { encoding: "utf8" })
    .split("\n").find((l) => l.startsWith("{"));
  assert.strictEqual(line, native);
}, 480000);

withEverything("reloading keeps the record", async ({ server, browser, errors }) => {
  const page = await openPage(browser, server.url, errors);
  await sleep(1000);
  const before = await state(page);
  await tap(page, 443, 47); // the notice
  await tap(page, 240, 658); // the day's reward: gold, and a save
  const claimed = await until(page, "the reward taken", (s) => s.gold > before.gold, 10000);
  await sleep(1000); // the write-out to IndexedDB
  await page.reload();
  await page.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000 });
  const after = await state(page);
  assert.strictEqual(after.gold, claimed.gold);
  assert.strictEqual(after.saving, true);
});

withEverything("a save IndexedDB refuses is told once, until one holds again", async ({ server, browser, errors }) => {
  const page = await openPage(browser, server.url, errors);
  await sleep(1000);
  // The browser's disk fails under the game (a full quota, say): each write-out errs.
  await page.evaluate(() => {
    window.realSyncfs = FS.syncfs;
    FS.syncfs = (populate, done) => (populate ? window.realSyncfs(populate, done) : done(new Error("QuotaExceededError")));
  });
  const save = () => page.evaluate(() => Module.ccall("squadline_save_record", null, [], []));
  await save();
  await save();
  await sleep(300);
  assert.strictEqual((await state(page)).saveFailsTold, 1);
  await page.evaluate(() => { FS.syncfs = window.realSyncfs; });
  await save();
  await sleep(300);
  await page.evaluate(() => {
    FS.syncfs = (populate, done) => (populate ? window.realSyncfs(populate, done) : done(new Error("QuotaExceededError")));
  });
  await save();
  await sleep(300);
  assert.strictEqual((await state(page)).saveFailsTold, 2);
});

withEverything("a second tab says so and does not save", async ({ server, browser, errors }) => {
  const first = await openPage(browser, server.url, errors);
  await sleep(1000);
  const gold = (await state(first)).gold;
  const second = await openPage(browser, server.url, errors);
  await sleep(1000);
  assert.strictEqual((await state(second)).saving, false);
  assert.match(await second.evaluate(() => document.getElementById("notice").textContent), /another tab/);
  await second.bringToFront();
  await tap(second, 443, 47);
  await tap(second, 240, 658); // the reward, whose save is refused
  assert.ok((await state(second)).gold > gold);
  await second.close();
  await sleep(500);
  await first.bringToFront();
  await first.reload();
  await first.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000 });
  const s = await state(first);
  assert.strictEqual(s.gold, gold, "the second tab's gold reached the record");
  assert.strictEqual(s.saving, true);
});

withEverything("another tab in front pauses the battle", async ({ server, browser, errors }) => {
  const page = await openPage(browser, server.url + "?level=2", errors);
  await until(page, "the battle on", (s) => s.battle && !s.paused, 30000);
  const other = await browser.newPage();
  await other.goto("about:blank");
  await other.bringToFront();
  await sleep(1000);
  await page.bringToFront();
  await sleep(500);
  const s = await state(page);
  assert.strictEqual(s.paused, true, "the battle went on behind another tab");
  assert.strictEqual(s.background, false);
});

withEverything("chromium finds it installable over HTTPS, and it plays with the server stopped", async ({ server, browser, errors }) => {
  assert.match(server.url, /^https:/);
  const page = await openPage(browser, server.url, errors);
  // The worker is active once every file of the build is in its cache.
  await page.waitForFunction(() => navigator.serviceWorker.ready.then((r) => r.active !== null), { timeout: 60000 });
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepStrictEqual(installabilityErrors, []);
  const manifest = await cdp.send("Page.getAppManifest");
  assert.deepStrictEqual(manifest.errors, []);
  await server.stop();
  await page.reload();
  await page.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000 });
  await until(page, "frames drawn offline", (s) => s.frames > 30, 20000);
  assert.ok((await drawnShare(page)) > 0.5);
}, 240000, true);

withEverything("a new build replaces the cached one whole, before the game starts", async ({ browser, errors, scratch }) => {
  // A copy of the build to change under the page.
  const site = path.join(scratch, "site");
  fs.cpSync(WEB, site, { recursive: true });
  const server = await startServer(scratch, site);
  try {
    const page = await openPage(browser, server.url, errors);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    const list = JSON.parse(fs.readFileSync(path.join(site, "files.json"), "utf8"));
    const old = list.version, next = "0123456789abcdef";
    // The next build: another page script, another version in its list and worker.
    const rewrite = (name, change) => {
      fs.writeFileSync(path.join(site, name), change(fs.readFileSync(path.join(site, name), "utf8")));
      fs.rmSync(path.join(site, name + ".gz"), { force: true });
    };
    rewrite("page.js", (t) => t + "\nwindow.squadlineBuild = \"next\";\n");
    rewrite("files.json", (t) => t.replace(old, next));
    rewrite("sw.js", (t) => t.replace(old, next));
    await page.reload();
    await page.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000 });
    const seen = await page.evaluate(async () => ({
      build: window.squadlineBuild || null,
      list: (await (await fetch("files.json")).json()).version,
      caches: await caches.keys(),
    }));
    assert.deepStrictEqual(seen, { build: "next", list: next, caches: ["squadline-" + next] });
    await until(page, "frames drawn", (s) => s.frames > 30, 20000);
  } finally {
    await server.stop();
  }
});

// A record past the tutorial, made by the native program's built-in player, put into
// the page's IndexedDB folder before the game first starts there.
async function seedRecord(page, url, scratch) {
  const dir = fs.mkdtempSync(path.join(scratch, "record-"));
  execFileSync(path.join(NATIVE, "squadline"), ["--headless", "--assets", path.join(NATIVE, "assets"),
    "--data-dir", dir, "--campaign=strong", "--seed", "1", "--frames", "60000"], { stdio: "ignore" });
  const bytes = [...fs.readFileSync(path.join(dir, "squadline.kvs"))];
  await page.goto(url + "files.json"); // the origin, without the game
  await page.evaluate((bytes) => new Promise((resolve, reject) => {
    // IDBFS's own layout: one entry per path, folders and files with their modes.
    const req = indexedDB.open("/libsdl", 21);
    req.onupgradeneeded = () =>
      req.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
    req.onsuccess = () => {
      const t = req.result.transaction(["FILE_DATA"], "readwrite"), files = t.objectStore("FILE_DATA");
      const now = new Date();
      files.put({ timestamp: now, mode: 0o40755 }, "/libsdl/squadline");
      files.put({ timestamp: now, mode: 0o100644, contents: new Uint8Array(bytes) }, "/libsdl/squadline/squadline.kvs");
      t.oncomplete = () => { req.result.close(); resolve(); };
      t.onerror = () => reject(t.error);
    };
    req.onerror = () => reject(req.error);
  }), bytes);
}

withEverything("the naming field takes a name typed in the page's text box", async ({ server, browser, errors, scratch }) => {
  const page = await browser.newPage();
  await page.setViewport({ width: 480, height: 800, hasTouch: true, isMobile: true });
  page.on("pageerror", (e) => errors.push(String(e)));
  await seedRecord(page, server.url, scratch);
  await page.goto(server.url);
  await page.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000 });
  await sleep(1500);
  assert.strictEqual((await state(page)).name, "");
  await tap(page, 443, 47); // the notice
  await tap(page, 240, 498); // start
  await tap(page, 72, 185); // the leaderboard: no name yet, so the naming panel
  await tap(page, 178, 375); // the field
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById("text")).display);
  assert.strictEqual(await shown(), "block");
  const name = "突击手Ω7";
  await page.type("#text", name + "xy");
  await page.keyboard.press("Backspace"); // the box's own edits reach the field
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Enter"); // the field takes it and closes
  await sleep(500);
  assert.strictEqual(await shown(), "none");
  await tap(page, 240, 470); // OK
  const s = await until(page, "the name kept", (s) => s.name === name, 10000);
  assert.strictEqual(s.saving, true);
});

withEverything("the keyboard and a gamepad play as on the desktop", async ({ server, browser, errors }) => {
  // Presses a key (or a pad's button) once a second until the battle pauses: the
  // pause button takes taps only once the battle is under way.
  async function pausedBy(page, what, press) {
    await until(page, "the battle on", (s) => s.battle && !s.paused, 30000);
    for (let i = 0; i < 30; ++i) {
      await press();
      await sleep(1000);
      if ((await state(page)).paused) return;
    }
    assert.fail(`${what} never paused the battle`);
  }
  // The keyboard: P is the pause button.
  const keys = await openPage(browser, server.url + "?level=2", errors);
  await pausedBy(keys, "P", () => keys.keyboard.press("KeyP"));
  await keys.close();

  // A standard-mapping pad the Gamepad API reports (headless chromium has none): its
  // Start is the pause button.
  const pads = await browser.newPage();
  await pads.setViewport({ width: 480, height: 800, hasTouch: true, isMobile: true });
  pads.on("pageerror", (e) => errors.push(String(e)));
  await pads.evaluateOnNewDocument(() => {
    const pad = { id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard", timestamp: 1,
                  axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.testPad = pad;
    window.testPadButton = (button, down) => {
      pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp += 1;
    };
    navigator.getGamepads = () => [pad, null, null, null];
  });
  await pads.goto(server.url + "?level=2");
  await pads.waitForFunction(() => window.squadline && window.squadline.started, { timeout: 60000 });
  await pads.evaluate(() => {
    const e = new Event("gamepadconnected");
    e.gamepad = window.testPad;
    window.dispatchEvent(e);
  });
  await pausedBy(pads, "the pad's Start", async () => {
    await pads.evaluate(() => window.testPadButton(9, true));
    await sleep(200);
    await pads.evaluate(() => window.testPadButton(9, false));
  });
});
