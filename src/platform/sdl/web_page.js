// The page side of platform/sdl/web_page.h: storage, visibility, back gesture, sound
// unlock, quit, the service worker of offline starts.
// Runs inside the emscripten program's scope (--pre-js), before main().

// The program and the files of the file system (maps, stage table, fonts), fetched by
// the page's loader (app/web/loader.js, in index.html) while this script came.
if (typeof mazePage !== 'undefined') {
  Module.instantiateWasm = function (imports, receive) {
    mazePage.program.then(function (bytes) {
      return WebAssembly.instantiate(bytes, imports);
    }).then(function (made) {
      receive(made.instance, made.module);
    }, function (err) {
      Module.setStatus('The game stopped: ' + err.message);
    });
    return {};
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('mazegame-files');
    mazePage.data.then(function (files) {
      files.forEach(function (f) {
        FS.mkdirTree(f.path.substring(0, f.path.lastIndexOf('/')));
        FS.writeFile(f.path, f.bytes);
      });
      removeRunDependency('mazegame-files');
    });
  });
}

// The player's folder: IndexedDB, loaded before main() runs.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('mazegame-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('storage: the saved progress cannot be read: ' + err);
    removeRunDependency('mazegame-storage');
  });
});

// Copies the folder back; one copy at a time, and one more when asked during one.
Module.mazeStorage = { busy: false, again: false, copies: 0, failures: 0 };
Module.mazeSync = function () {
  var s = Module.mazeStorage;
  if (s.busy) {
    s.again = true;
    return;
  }
  s.busy = true;
  FS.syncfs(false, function (err) {
    s.busy = false;
    s.copies++;
    if (err) {
      s.failures++;
      console.warn('storage: the progress could not be saved: ' + err);
    }
    if (s.again) {
      s.again = false;
      Module.mazeSync();
    }
  });
};

// Kept storage: a browser may evict a site's storage when space runs short unless the
// site asked to keep it. Asked once the player has cleared a level; the browser decides
// (Chromium grants it to an installed or much-used site, Firefox may ask the player).
Module.mazeKept = { asked: false, granted: null };
Module.mazeKeepStorage = function () {
  var k = Module.mazeKept;
  if (k.asked || !navigator.storage || !navigator.storage.persist) return;
  k.asked = true;
  navigator.storage.persist().then(
    function (granted) {
      k.granted = granted;
    },
    function () {
      k.granted = false;
    });
};

// A trackpad's pinch comes as the wheel with ctrlKey set and no Ctrl key down: the game
// asks here whether the last turn had Ctrl (it zooms a big board), and the page itself
// never zooms.
Module.mazeWheelCtrl = false;
addEventListener(
  'wheel',
  function (e) {
    Module.mazeWheelCtrl = e.ctrlKey;
    if (e.ctrlKey) e.preventDefault();
  },
  { capture: true, passive: false }
);

(function () {
  var closed = false;
  var leaving = false;  // the page is being left (the game then quits by itself)
  addEventListener('beforeunload', function () {
    leaving = true;
  });
  function running() {
    return !closed && typeof runtimeInitialized !== 'undefined' && runtimeInitialized;
  }

  // Hidden or left: the game stops its clocks at once (the browser stops the frames,
  // but a level in play is paused and its clock must not jump when the tab comes back),
  // and commits and copies now; the tab may never come back. Shown again: it goes on.
  function shown(visible) {
    if (running()) Module._mazegame_page_shown(visible ? 1 : 0);
  }
  addEventListener('pagehide', function () {
    leaving = true;
    shown(false);
  });
  addEventListener('pageshow', function () {
    leaving = false;
    shown(document.visibilityState !== 'hidden');
  });
  document.addEventListener('visibilitychange', function () {
    shown(document.visibilityState !== 'hidden');
  });

  // The back gesture: one history entry of our own to step back from, put back each
  // time, so that the gesture stays in the page and reaches the game as the back key.
  history.replaceState({ maze: 'page' }, '');
  history.pushState({ maze: 'game' }, '');
  addEventListener('popstate', function () {
    if (closed) return;
    history.pushState({ maze: 'game' }, '');
    if (running()) Module._mazegame_back();
  });

  // Browsers start sound only from a player's gesture.
  function unlockSound() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    addEventListener(type, unlockSound, { capture: true, passive: true });
  });

  // The game quit (the player confirmed leaving): the page says goodbye, as an app
  // closes, and PLAY AGAIN loads the game anew. Stepping back out of the page instead
  // could land on an earlier load of the game. A quit because the page is being left
  // already goes where the browser goes.
  Module.mazeQuit = function () {
    closed = true;
    if (leaving) return;
    var screen = document.getElementById('closed');
    if (!screen) return;
    Module.canvas.style.visibility = 'hidden';
    screen.style.display = 'flex';
    var again = document.getElementById('play-again');
    again.addEventListener('click', function () {
      location.reload();
    });
    again.focus();
  };
})();

// The service worker (sw.js) keeps the page's files for offline starts. It is asked for
// once the game runs, when every file of this start is loaded: a new build's worker then
// takes over at once (this start runs on from memory) and serves the next start.
Module.mazeWorker = { state: 'none' };
Module.mazeStarted = function () {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(
    function (reg) {
      function takeOver(worker) {
        if (!worker) return;
        function ready() {
          if (worker.state === 'installed') worker.postMessage('take-over');
        }
        worker.addEventListener('statechange', ready);
        ready();
      }
      takeOver(reg.waiting);
      takeOver(reg.installing);
      reg.addEventListener('updatefound', function () {
        takeOver(reg.installing);
      });
      navigator.serviceWorker.ready.then(function () {
        Module.mazeWorker.state = 'active';
      });
    },
    function (err) {
      Module.mazeWorker.state = 'failed';
      console.warn('offline starts: the service worker cannot be registered: ' + err);
    });
};
