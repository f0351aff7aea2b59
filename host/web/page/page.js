// The page around the program (put before Emscripten's own script): the loading bar, the lasting data
// folder on IndexedDB, the service worker for playing offline, and what the program shows (results, the level, failures) in the page and on
// window.splitrail for the browser tests.
"use strict";

// The folder WebStorage::DataDirectory names.
var splitrailDataDirectory = "/data";

var splitrail = {
  results: [],
  level: 0,
  paints: 0,
  firstPaintMs: null,
  failure: null,
  // Resolves once every copy of the data folder asked for so far has reached IndexedDB.
  saved: function () {
    return new Promise(function (resolve) {
      if (!splitrailSaving.running && !splitrailSaving.again) resolve();
      else splitrailSaving.waiters.push(resolve);
    });
  }
};
window.splitrail = splitrail;

// One copy at a time; a write during a copy asks for one more, which then takes the latest state.
var splitrailSaving = { running: false, again: false, stamp: 0, waiters: [], available: true };

// IndexedDB copies the files whose time changed since the last copy, by the millisecond; two writes
// within one would look alike, so every file gets a fresh time, later than any given before.
function splitrailTouchAll(directory, stamp) {
  FS.readdir(directory).forEach(function (name) {
    if (name === "." || name === "..") return;
    var path = directory + "/" + name;
    var stat = FS.stat(path);
    if (FS.isDir(stat.mode)) splitrailTouchAll(path, stamp);
    else FS.utime(path, stamp, stamp);
  });
}

Module["splitrailPersist"] = function () {
  var saving = splitrailSaving;
  if (!saving.available) return;
  if (saving.running) {
    saving.again = true;
    return;
  }
  saving.running = true;
  saving.stamp = Math.max(Date.now(), saving.stamp + 1);
  splitrailTouchAll(splitrailDataDirectory, saving.stamp);
  FS.syncfs(false, function (error) {
    saving.running = false;
    if (error) console.error("splitrail: progress could not be saved in this browser: " + error);
    if (saving.again) {
      saving.again = false;
      Module["splitrailPersist"]();
      return;
    }
    var waiters = saving.waiters;
    saving.waiters = [];
    waiters.forEach(function (resolve) { resolve(); });
  });
};

Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir(splitrailDataDirectory);
  FS.mount(IDBFS, {}, splitrailDataDirectory);
  addRunDependency("splitrail-data");
  FS.syncfs(true, function (error) {
    if (error) {
      // Private windows and some embedded browsers have no IndexedDB: the game plays, forgetting.
      splitrailSaving.available = false;
      console.warn("splitrail: this browser keeps no progress between visits (" + error + ")");
    }
    removeRunDependency("splitrail-data");
  });
});

Module["canvas"] = document.getElementById("canvas");
// Making the drawing context takes long on a first visit (the browser starts its GPU side for it): made
// just after the program's code is asked for (Emscripten runs preInit then), while that code downloads
// and compiles, it is ready when the web host asks for it, and a canvas that has a context hands that one
// back. The attributes are the web host's (WebHost.cpp).
Module["preInit"] = [function () {
  try {
    Module["canvas"].getContext("webgl2", { alpha: false, depth: true, stencil: false, antialias: true });
  } catch (error) {
    // The web host asks again and says why it cannot draw.
  }
}];
Module["print"] = function (text) { console.log(text); };
Module["printErr"] = function (text) { console.warn(text); };

// Emscripten reports the data download as "Downloading data... (loaded/total)".
Module["setStatus"] = function (text) {
  var loading = document.getElementById("loading");
  if (!loading || loading.classList.contains("failed")) return;
  var progress = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
  if (progress) {
    var percent = Math.min(100, Math.round(100 * Number(progress[1]) / Math.max(Number(progress[2]), 1)));
    loading.querySelector(".fill").style.width = percent + "%";
    loading.setAttribute("aria-valuenow", String(percent));
  }
  if (text) loading.querySelector(".text").textContent = progress ? "Loading… " + loading.getAttribute("aria-valuenow") + "%" : "Loading…";
};

// The start's moments on the performance timeline, beside the web host's and the scene's (WebPage::Mark),
// for the page's benchmark: code compiled, data unpacked and saved progress read; the first frame drawn.
Module["onRuntimeInitialized"] = function () {
  performance.mark("splitrail:runtime");
};

Module["onPaint"] = function (frames) {
  splitrail.paints += 1;
  splitrail.frames = frames;
  if (splitrail.firstPaintMs === null) {
    splitrail.firstPaintMs = performance.now();
    performance.mark("splitrail:first-paint");
    var loading = document.getElementById("loading");
    if (loading) loading.remove();
    splitrailKeepForOffline();
  }
};

Module["onResult"] = function (line) {
  splitrail.results.push(line);
  document.getElementById("results").textContent = splitrail.results.join("\n");
};

Module["onLevel"] = function (level) {
  splitrail.level = level;
  document.body.dataset.level = String(level);
};

Module["onFailure"] = function (line) {
  splitrail.failure = line;
  var loading = document.getElementById("loading");
  if (loading) {
    loading.classList.add("failed");
    loading.querySelector(".text").textContent = line;
  }
};

Module["onAbort"] = function (what) {
  Module["onFailure"]("splitrail stopped: " + what);
};

// The service worker keeps the game's files for visits without the network (sw.js). It is asked for once
// the game has drawn, since installing it downloads every file once more, which would slow the first
// visit's start. Served from a file or an insecure origin there is none, and the page plays as before.
function splitrailKeepForOffline() {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register("sw.js").then(function (registration) {
    // Every visit with the network asks for a newer build; without it the kept one plays.
    registration.update().catch(function () {});
  }, function (error) {
    console.warn("splitrail: this browser keeps no copy for playing offline (" + error + ")");
  });
}

// Gestures the canvas's own handlers do not see must not zoom or scroll the page either.
["gesturestart", "gesturechange", "dblclick"].forEach(function (type) {
  document.addEventListener(type, function (event) { event.preventDefault(); }, { passive: false });
});
document.addEventListener("touchmove", function (event) { event.preventDefault(); }, { passive: false });
