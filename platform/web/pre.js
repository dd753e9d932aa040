// The page's side of the game, run before main (linked with --pre-js).
//   The asset tree: the files this build lists (files.json), fetched (through the
//   service worker's cache) into /assets, its links made again.
//   The data folder (/libsdl/squadline/, SDL_GetPrefPath's): kept in IndexedDB,
//   read in before main, written out after each save (WebStore.cpp asks).
//   Its lock (Web Locks): a second tab of the game runs without saving.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/libsdl");
  FS.mount(IDBFS, {}, "/libsdl");
  addRunDependency("data-folder");
  FS.syncfs(true, function (err) {
    if (err) console.error("the saved data could not be read: " + err);
    removeRunDependency("data-folder");
  });

  addRunDependency("data-folder-lock");
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request("squadline-data-folder", { ifAvailable: true }, function (lock) {
      if (!lock) {
        Module["dataFolderTaken"] = true;
        if (Module["onDataFolderTaken"]) Module["onDataFolderTaken"]();
        removeRunDependency("data-folder-lock");
        return;
      }
      removeRunDependency("data-folder-lock");
      return new Promise(function () {}); // held for the page's life
    });
  } else {
    removeRunDependency("data-folder-lock"); // no Web Locks: nothing to tell tabs apart by
  }

  var list = Module["assetList"];
  if (!list) return;
  addRunDependency("assets");
  loadAssets(list).then(function () {
    removeRunDependency("assets");
  }, function (err) {
    Module["setStatus"]("The game's files could not be loaded: " + err);
  });
});

// Fetches every listed file into /assets, a few at a time.
function loadAssets(list) {
  var files = list["files"], next = 0, done = 0;
  function mkdirs(path) {
    var parts = path.split("/"), at = "";
    for (var i = 0; i < parts.length - 1; ++i) {
      at += "/" + parts[i];
      try { FS.mkdir(at); } catch (e) { /* there already */ }
    }
  }
  function one() {
    if (next >= files.length) return Promise.resolve();
    var name = files[next++];
    return fetch("assets/" + name).then(function (r) {
      if (!r.ok) throw new Error(name + ": HTTP " + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) {
      mkdirs("assets/" + name);
      FS.writeFile("/assets/" + name, new Uint8Array(bytes));
      ++done;
      if (Module["setStatus"]) Module["setStatus"]("Loading " + done + " / " + files.length);
      return one();
    });
  }
  var lanes = [];
  for (var i = 0; i < 8; ++i) lanes.push(one());
  return Promise.all(lanes).then(function () {
    (list["links"] || []).forEach(function (l) {
      mkdirs("assets/" + l[0]);
      FS.symlink(l[1], "/assets/" + l[0]);
    });
  });
}

// One write-out at a time; a save during one is written by the next.
var dataSyncBusy = false;
var dataSyncAgain = false;
Module["syncDataFolder"] = function () {
  if (dataSyncBusy) {
    dataSyncAgain = true;
    return;
  }
  dataSyncBusy = true;
  FS.syncfs(false, function (err) {
    dataSyncBusy = false;
    Module["ccall"]("squadline_data_folder_written", null, ["number", "string"],
                    [err ? 0 : 1, err ? String(err) : ""]);
    if (dataSyncAgain) {
      dataSyncAgain = false;
      Module["syncDataFolder"]();
    }
  });
};
