// The page around the game (index.html): the letterboxed canvas, the finger rules
// of the page itself, the service worker, sound on the first touch, the naming
// field's real text box, and the game's start (squadline.js, with pre.js inside).
// Tests read window.squadline: the printed lines, the results line, the state.
(function () {
  "use strict";
  var kDesignW = 480, kDesignH = 800;
  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  var notice = document.getElementById("notice");
  var textBox = document.getElementById("text");
  var query = new URLSearchParams(location.search);
  var box = { open: false, rect: null, sent: "", limit: 0 }; // the naming field's text box

  var squadline = window.squadline = {
    lines: [],      // everything the game printed
    result: null,   // the built-in player's results line (JSON), as the desktop prints it
    exitCode: null, // set when the run ends
    started: false, // the first interactive frame has been shown
    frameMs: [],    // the last frames' time in the game's loop (steps and drawing), ms
    frameGapMs: [], // and the time from one frame's start to the next
    lateFont: false,
    state: function () {
      return JSON.parse(Module.UTF8ToString(Module._squadline_state()));
    },
  };

  function setStatus(text) {
    status.textContent = text;
    status.style.display = text ? "" : "none";
  }
  function tell(text) {
    notice.textContent = text;
    notice.style.display = "block";
  }

  // Letterboxed, never stretched: the largest 3:5 picture the window holds.
  function fit() {
    var vw = window.innerWidth, vh = window.innerHeight;
    if (window.visualViewport) {
      vw = window.visualViewport.width;
      vh = window.visualViewport.height;
    }
    var s = Math.min(vw / kDesignW, vh / kDesignH);
    canvas.style.width = Math.floor(kDesignW * s) + "px";
    canvas.style.height = Math.floor(kDesignH * s) + "px";
    placeTextBox();
  }
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", fit);
  fit();

  // No scrolling, zooming, selecting or pulling to refresh; the text box alone
  // keeps its own touches.
  function block(e) {
    if (e.target !== textBox) e.preventDefault();
  }
  ["touchmove", "gesturestart", "gesturechange", "dblclick", "selectstart", "contextmenu"].forEach(function (t) {
    document.addEventListener(t, block, { passive: false });
  });

  // Sound: browsers keep audio locked until a gesture; SDL's own unlock listens once
  // and to touchstart, which mobile browsers do not count. Resume on every gesture
  // until the sound runs.
  function unlockAudio() {
    var sdl = window.Module && Module["SDL2"];
    var ctx = sdl && sdl.audioContext;
    // The game closes and opens its sound device between scenes: a resume may meet a
    // context closed under it, which is fine.
    if (ctx && ctx.state === "suspended") ctx.resume().catch(function () {});
  }
  // Full screen where the browser allows it, on the first touch (phones only: a
  // desktop browser's window stays as it is); an installed app opens without bars.
  function goFullScreen(e) {
    if (e.pointerType !== "touch" || document.fullscreenElement) return;
    if (window.matchMedia("(display-mode: fullscreen), (display-mode: standalone)").matches) return;
    var el = document.documentElement;
    if (el.requestFullscreen) {
      el.requestFullscreen({ navigationUI: "hide" }).then(function () {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock("portrait").catch(function () {});
      }, function () {});
    }
  }
  ["pointerup", "touchend", "click", "keydown"].forEach(function (t) {
    document.addEventListener(t, unlockAudio, true);
  });
  document.addEventListener("pointerup", goFullScreen, true);

  // The naming field's text box, over the field while the game asks for text.
  function utf8Cut(text, limit) {
    if (!limit) return text;
    var enc = new TextEncoder(), out = "";
    for (var ch of text) {
      if (enc.encode(out + ch).length > limit) break;
      out += ch;
    }
    return out;
  }
  function placeTextBox() {
    if (!box.open) return;
    // Centred on the field, and never smaller than a thumb can use: an empty field
    // is only as wide as its caret.
    var c = canvas.getBoundingClientRect(), r = box.rect;
    var w = Math.max(r[2] * c.width, c.width * 0.5), h = Math.max(r[3] * c.height, c.height * 0.055);
    textBox.style.left = c.left + (r[0] + r[2] / 2) * c.width - w / 2 + "px";
    textBox.style.top = c.top + (r[1] + r[3] / 2) * c.height - h / 2 + "px";
    textBox.style.width = w + "px";
    textBox.style.height = h + "px";
  }
  // Called by the game (WebTextInput.cpp): the field's rect in fractions of the
  // picture (x, y from the top, w, h), its text and its byte limit (0: none).
  squadline.openText = function (x, y, w, h, text, limit) {
    box.open = true;
    box.rect = [x, y, w, h];
    box.sent = text;
    box.limit = limit;
    textBox.value = text;
    textBox.style.display = "block";
    placeTextBox();
    textBox.focus();
  };
  squadline.closeText = function () {
    box.open = false;
    textBox.blur();
    textBox.style.display = "none";
  };
  var composing = false;
  function sendText() {
    if (!box.open || composing) return;
    var value = utf8Cut(textBox.value, box.limit);
    if (value !== textBox.value) textBox.value = value;
    var old = Array.from(box.sent), now = Array.from(value), same = 0;
    while (same < old.length && same < now.length && old[same] === now[same]) ++same;
    if (old.length > same) Module.ccall("squadline_text_delete", null, ["number"], [old.length - same]);
    if (now.length > same) Module.ccall("squadline_text_insert", null, ["string"], [now.slice(same).join("")]);
    box.sent = value;
  }
  textBox.addEventListener("compositionstart", function () { composing = true; });
  textBox.addEventListener("compositionend", function () { composing = false; sendText(); });
  textBox.addEventListener("input", sendText);
  // The game's keys stay out of the box's typing.
  ["keydown", "keyup", "keypress"].forEach(function (t) {
    textBox.addEventListener(t, function (e) {
      e.stopPropagation();
      if (t === "keydown" && e.key === "Enter" && !composing) {
        e.preventDefault();
        sendText();
        Module.ccall("squadline_text_insert", null, ["string"], ["\n"]);
      }
    });
  });

  // Host options from the address: ?level=1&autoplay=strong&seed=1 is
  // --level=1 --autoplay=strong --seed=1. Served over HTTP, the leaderboard is the
  // server the page came from.
  function gameArguments() {
    var args = [];
    query.forEach(function (v, k) {
      args.push(v === "" ? "--" + k : "--" + k + "=" + v);
    });
    if (!query.has("rank-server") && /^https?:$/.test(location.protocol)) args.push("--rank-server=" + location.origin);
    return args;
  }

  // The full regular font, after the first interactive frame: typed and listed names
  // can be any text, and the picture must not wait for 5 MB of glyphs.
  function loadLateFont(list) {
    if (!list.lateFont) return;
    fetch(list.lateFont).then(function (r) {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) {
      var path = "/assets/" + list.lateFont;
      try { FS.mkdir("/assets/fonts-full"); } catch (e) { /* there already */ }
      FS.writeFile(path, new Uint8Array(bytes));
      Module.ccall("squadline_font_arrived", null, ["string"], [path]);
      squadline.lateFont = true;
    }).catch(function (err) {
      console.warn("the full font could not be loaded (names show what the game's own font has): " + err);
    });
  }

  var frameStart = 0;
  function keep(list, ms) {
    list.push(ms);
    if (list.length > 1200) list.shift();
  }
  function start(list) {
    window.Module = {
      canvas: canvas,
      arguments: gameArguments(),
      assetList: list,
      print: function (t) {
        squadline.lines.push(t);
        if (t.charAt(0) === "{") squadline.result = t;
        console.log(t);
      },
      printErr: function (t) { console.warn(t); },
      setStatus: setStatus,
      onDataFolderTaken: function () {
        tell("Squadline is open in another tab: this tab plays without saving.");
      },
      gameStarted: function () {
        setStatus("");
        requestAnimationFrame(function () {
          squadline.started = true;
          // A second on, so the first taps do not share the line with 2 MB of glyphs.
          setTimeout(function () { loadLateFont(list); }, 1000);
        });
      },
      onExit: function (code) { squadline.exitCode = code; },
      preMainLoop: function () {
        var now = performance.now();
        if (frameStart) keep(squadline.frameGapMs, now - frameStart);
        frameStart = now;
      },
      postMainLoop: function () { keep(squadline.frameMs, performance.now() - frameStart); },
      onAbort: function (what) { setStatus("The game stopped: " + what); },
    };
    var s = document.createElement("script");
    s.src = "squadline.js";
    document.body.appendChild(s);
  }

  // A newer build on the server replaces this one before the game starts (and so
  // before it asks the leaderboard for a run ticket); offline, the cached build plays.
  function update() {
    if (!("serviceWorker" in navigator)) return Promise.resolve(false);
    return navigator.serviceWorker.register("sw.js").then(function (reg) {
      if (!navigator.serviceWorker.controller) return firstVisit(reg);
      // Only the question is timed: a build found is waited for, whole.
      var asked = new Promise(function (resolve) {
        reg.update().then(resolve, resolve);
        setTimeout(resolve, 4000);
      });
      return asked.then(function () {
        var next = reg.installing || reg.waiting;
        if (!next) return false;
        setStatus("Updating...");
        return new Promise(function (resolve) {
          function settle() {
            if (next.state === "installed") {
              navigator.serviceWorker.addEventListener("controllerchange", function () { resolve(true); });
              next.postMessage("take-over");
            } else if (next.state === "redundant") {
              resolve(false);
            }
          }
          next.addEventListener("statechange", settle);
          settle();
        });
      });
    }, function (err) {
      console.warn("no service worker: " + err);
      return false;
    });
  }

  // A first visit lets the worker fill its cache and take the page over before the
  // game's files are fetched, so they come over the network once, not twice.
  function firstVisit(reg) {
    return new Promise(function (resolve) {
      navigator.serviceWorker.addEventListener("controllerchange", function () { resolve(false); });
      var next = reg.installing || reg.waiting;
      if (!next) {
        if (!reg.active) resolve(false);
        return; // active: its claim is on the way
      }
      next.addEventListener("statechange", function () {
        if (next.state === "redundant") resolve(false); // it failed: the network serves the game
      });
    });
  }

  update().then(function (replaced) {
    if (replaced) {
      location.reload();
      return;
    }
    return fetch("files.json").then(function (r) {
      if (!r.ok) throw new Error("files.json: HTTP " + r.status);
      return r.json();
    }).then(start);
  }).catch(function (err) {
    setStatus("The game could not start: " + err);
  });
})();
