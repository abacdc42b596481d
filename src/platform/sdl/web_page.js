// The page side of platform/sdl/web_page.h: storage, visibility, back gesture, quit,
// the service worker of offline starts (sound: web_audio.js).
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

// The player's folder: IndexedDB, loaded before main() runs, once this tab holds the
// store (Module.mazeTab below: one tab plays at a time).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('mazegame-storage');
  Module.mazeTab.claim(function () {
    FS.syncfs(true, function (err) {
      if (err) console.warn('storage: the saved progress cannot be read: ' + err);
      Module.mazeStorage.base = Module.mazeStorage.times(Module.mazeStorage.localSet());
      // Handed over to another tab while loading: this one never starts.
      if (Module.mazeTab.state !== 'stopped') removeRunDependency('mazegame-storage');
    });
  });
});

// Copies the folder back; one copy at a time, and one more when asked during one.
// A copy writes only the files this tab changed since it loaded or last copied them
// (`base`: their times then), and never over a newer file another tab stored meanwhile;
// the game's rule (platform/storage_copy.h) decides each file.
Module.mazeStorage = { busy: false, again: false, copies: 0, failures: 0, base: {}, waiting: [] };
(function (s) {
  var KEEP = 0, WRITE = 1, REMOVE = 2;
  function mount() {
    return FS.lookupPath('/data').node.mount;
  }
  s.localSet = function () {
    var set = null;
    IDBFS.getLocalSet(mount(), function (err, local) {
      set = err ? { entries: {} } : local;
    });
    return set;  // the folder is in memory: answered at once
  };
  s.times = function (set) {
    var times = {};
    Object.keys(set.entries).forEach(function (path) {
      times[path] = set.entries[path].timestamp.getTime();
    });
    return times;
  };
  function copy(done) {
    var local = s.localSet();
    IDBFS.getRemoteSet(mount(), function (err, remote) {
      if (err) return done(err);
      var now = s.times(local), stored = s.times(remote);
      var paths = {};
      [now, s.base, stored].forEach(function (set) {
        Object.keys(set).forEach(function (p) { paths[p] = true; });
      });
      function at(set, p) {
        return Object.prototype.hasOwnProperty.call(set, p) ? set[p] : -1;
      }
      var write = [], remove = [];
      Object.keys(paths).forEach(function (p) {
        var action = Module._mazegame_copy_action(at(now, p), at(s.base, p), at(stored, p));
        if (action === WRITE) write.push(p);
        else if (action === REMOVE) remove.push(p);
      });
      if (!write.length && !remove.length) return done(null);
      var failed = null;
      var tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      function step(e) {
        if (e && !failed) failed = e;
      }
      tx.onerror = function (e) {
        step(tx.error || 'the transaction failed');
        e.preventDefault();
      };
      tx.onabort = function () {
        done(failed || tx.error || 'the transaction was aborted');
      };
      tx.oncomplete = function () {
        if (failed) return done(failed);
        write.forEach(function (p) { s.base[p] = now[p]; });
        remove.forEach(function (p) { delete s.base[p]; });
        done(null);
      };
      // Folders before the files in them; files removed before their folders.
      write.sort().forEach(function (p) {
        IDBFS.loadLocalEntry(p, function (e, entry) {
          if (e) return step(e);
          IDBFS.storeRemoteEntry(store, p, entry, step);
        });
      });
      remove.sort().reverse().forEach(function (p) {
        IDBFS.removeRemoteEntry(store, p, step);
      });
    });
  }
  Module.mazeSync = function () {
    if (s.busy) {
      s.again = true;
      return;
    }
    s.busy = true;
    copy(function (err) {
      s.busy = false;
      s.copies++;
      if (err) {
        s.failures++;
        console.warn('storage: the progress could not be saved: ' + err);
      }
      if (s.again) {
        s.again = false;
        Module.mazeSync();
        return;
      }
      var waiting = s.waiting;
      s.waiting = [];
      waiting.forEach(function (fn) { fn(); });
    });
  };
  // Calls `fn` once every copy asked for so far is done.
  s.whenDone = function (fn) {
    if (s.busy) s.waiting.push(fn);
    else fn();
  };
})(Module.mazeStorage);

// One tab plays at a time: the first holds a Web Lock on the store; a later one says
// the game is open in another tab, with "Play here", which takes the lock over. The tab
// that had it then pauses a level in play, commits, copies what it wrote and stops its
// frame loop, and says so in turn; the new tab loads the storage once that copy is done
// (or after kReleaseMs, should the other tab not answer). A tab that closes lets a
// waiting one start. Without Web Locks (plain http from another address) every tab plays.
Module.mazeTab = { state: 'waiting' };
(function (tab) {
  var LOCK = 'mazegame-store';
  var kNoticeMs = 500;   // a reload's old page lets the lock go within this
  var kReleaseMs = 3000;  // the other tab's last copy is done within this
  var PLAY_HERE = 'mazegame-play-here';  // a stopped tab's "Play here" reloads with it
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(LOCK) : null;
  var start = null;
  var queued = null;   // the request that waits for the lock to be let go
  var released = null; // called when the other tab says its copy is done
  if (channel) {
    channel.onmessage = function (e) {
      if (e.data === 'released' && released) released();
    };
  }

  function notice(shown) {
    var n = document.getElementById('elsewhere');
    if (n) n.style.display = shown ? 'flex' : 'none';
  }
  function begin() {
    if (tab.state !== 'waiting') return;
    tab.state = 'playing';
    notice(false);
    start();
  }
  // Holds the lock until the tab is closed or another one takes it over.
  function held(afterRelease) {
    return function (lock) {
      if (!lock) return;
      if (!afterRelease) {
        begin();
      } else {
        var timer = setTimeout(function () { released(); }, kReleaseMs);
        released = function () {
          released = null;
          clearTimeout(timer);
          begin();
        };
      }
      return new Promise(function () {});
    };
  }
  function lost(e) {
    if (!e || e.name !== 'AbortError' || tab.state !== 'playing') return;
    handOver();
  }
  // Another tab took the lock: stop here, and tell it once what this one wrote is copied.
  function handOver() {
    tab.state = 'stopped';
    var started = typeof runtimeInitialized !== 'undefined' && runtimeInitialized;
    if (started) Module._mazegame_hand_over();
    Module.mazeClosed();
    notice(true);
    function done() {
      if (channel) channel.postMessage('released');
    }
    if (!started) return done();
    Module.mazeSync();
    Module.mazeStorage.whenDone(done);
  }
  function playHere() {
    if (tab.state === 'stopped') {
      sessionStorage.setItem(PLAY_HERE, '1');
      location.reload();
      return;
    }
    if (tab.state !== 'waiting') return;
    if (queued) queued.abort();
    queued = null;
    navigator.locks.request(LOCK, { steal: true }, held(true)).catch(lost);
  }

  tab.claim = function (then) {
    start = then;
    var button = document.getElementById('play-here');
    if (button) button.addEventListener('click', playHere);
    if (!navigator.locks) {
      tab.state = 'unlocked';
      start();
      return;
    }
    if (sessionStorage.getItem(PLAY_HERE)) {
      sessionStorage.removeItem(PLAY_HERE);
      navigator.locks.request(LOCK, { steal: true }, held(true)).catch(lost);
      return;
    }
    queued = new AbortController();
    navigator.locks.request(LOCK, { signal: queued.signal }, held(false)).catch(lost);
    setTimeout(function () {
      if (tab.state === 'waiting') notice(true);
    }, kNoticeMs);
  };
})(Module.mazeTab);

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
  // The game stopped for good here (it quit, or another tab took it over).
  Module.mazeClosed = function () {
    closed = true;
  };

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

// The phone's keyboard for the game's text inputs: a phone shows its keyboard only for a
// focused input of the page, and only when it is focused during the player's tap. So a
// tap on the game's text input (the game says what a press there reaches) focuses an
// input of the page over it at once; the game, which takes the tap a frame later,
// focuses its own, and from then on each frame tells the page which one has the focus
// (Module.mazeKeyboard.frame). What the player types, deletes and confirms there reaches
// the game as a keyboard's characters, Backspace and Return, one step a frame (the game
// reads a key once a frame); a Tab too. When the game's input lets the focus go, the page
// input is left and the keyboard closes; when the player closes the keyboard, the
// game's input lets the focus go. A password's field takes an input of type password,
// which never holds more than dots: a typed character is passed on and replaced.
Module.mazeKeyboard = (function () {
  var kb = { field: 0, password: false, prev: '', steps: [], composing: false, ours: false, expect: 0 };
  var DOT = '\u2022';
  var input = null;
  function dots(n) {
    return new Array(n + 1).join(DOT);
  }
  function make() {
    input = document.createElement('input');
    input.type = 'text';
    input.id = 'keyboard-input';
    ['autocomplete', 'autocorrect', 'autocapitalize'].forEach(function (a) { input.setAttribute(a, 'off'); });
    input.setAttribute('spellcheck', 'false');
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('aria-label', 'Text');
    // Over the game's field, so that the browser keeps it in view above the keyboard;
    // unseen (the game draws the field). 16 px: a phone zooms into smaller text.
    input.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
        'margin:0;font-size:16px;color:transparent;background:transparent;caret-color:transparent;' +
        'pointer-events:none;outline:none;';
    document.body.appendChild(input);
    input.addEventListener('input', edited);
    input.addEventListener('compositionstart', function () { kb.composing = true; });
    input.addEventListener('compositionend', function () {
      kb.composing = false;
      edited();
    });
    ['keydown', 'keypress', 'keyup'].forEach(function (type) {
      input.addEventListener(type, function (e) {
        if (e.key === 'Escape') return;  // the back key stays the game's
        e.stopPropagation();  // the game hears the keys through the page's input only
        if (type !== 'keydown') return;
        var key = e.key === 'Enter' || e.keyCode === 13 ? 1 : e.key === 'Tab' ? 2 : -1;
        if (key < 0) return;
        e.preventDefault();
        kb.steps.push({ key: key });
      });
    });
    input.addEventListener('blur', function () {
      if (kb.ours || !kb.field || !document.hasFocus()) return;
      kb.steps = [];
      if (typeof runtimeInitialized !== 'undefined' && runtimeInitialized) Module._mazegame_text_left();
    });
  }
  // What changed from the last value: as many Backspaces as characters went at its end
  // (the game edits only there), then the characters that came.
  function edited() {
    if (kb.composing && kb.password) return;
    var now = input.value, was = kb.prev, p = 0;
    while (p < now.length && p < was.length && now.charCodeAt(p) === was.charCodeAt(p)) ++p;
    var gone = Array.from(was.slice(p)).length, came = Array.from(now.slice(p));
    for (var i = 0; i < gone; ++i) kb.steps.push({ key: 0 });
    if (came.length) kb.steps.push({ text: came });
    if (kb.password) input.value = dots(Array.from(now).length);
    kb.prev = input.value;
  }
  function leave() {
    if (document.activeElement !== input) return;
    kb.ours = true;
    input.blur();
    kb.ours = false;
  }
  function place(x, y, w, h) {
    var r = Module.canvas.getBoundingClientRect();
    input.style.left = (r.left + x * r.width).toFixed(1) + 'px';
    input.style.top = (r.top + y * r.height).toFixed(1) + 'px';
    input.style.width = Math.max(1, w * r.width).toFixed(1) + 'px';
    input.style.height = Math.max(1, h * r.height).toFixed(1) + 'px';
  }
  function focusAs(password) {
    if (!input) make();
    input.type = password ? 'password' : 'text';
    if (document.activeElement !== input) input.focus({ preventScroll: true });
  }
  // The player's tap: if it lands on the game's text input, the page's takes the focus.
  function tapped(x, y) {
    if (typeof runtimeInitialized === 'undefined' || !runtimeInitialized) return;
    var r = Module.canvas.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return;
    var kind = Module._mazegame_text_input_at((x - r.left) / r.width, (y - r.top) / r.height);
    if (!kind) return;
    focusAs(kind === 2);
    kb.expect = 30;  // the game's input follows within a few frames, else the page lets go
  }
  addEventListener('touchend', function (e) {
    var t = e.changedTouches && e.changedTouches[0];
    if (t) tapped(t.clientX, t.clientY);
  }, { capture: true, passive: true });
  addEventListener('mouseup', function (e) { tapped(e.clientX, e.clientY); }, { capture: true, passive: true });

  // Each game frame: `field` the game's focused text input (0 none), `password` whether
  // it is a password's, `chars` its length, `text` what it holds (not for a password),
  // and its place as shares of the canvas.
  kb.frame = function (field, password, chars, text, x, y, w, h) {
    if (!field) {
      if (kb.field) {
        kb.field = 0;
        kb.steps = [];
        leave();
      } else if (kb.expect > 0 && --kb.expect === 0) {
        leave();
      }
      return;
    }
    if (!input) make();
    var shown = password ? dots(chars) : text;
    if (field !== kb.field || !!password !== kb.password) {
      kb.field = field;
      kb.password = !!password;
      kb.steps = [];
      kb.expect = 0;
      focusAs(kb.password);
      input.value = kb.prev = shown;
    }
    place(x, y, w, h);
    var step = kb.steps.shift();
    if (step && step.text) {
      step.text.forEach(function (ch) { Module._mazegame_text_typed(ch.codePointAt(0)); });
    } else if (step) {
      Module._mazegame_text_key(step.key);
    } else if (!kb.composing && input.value !== shown) {
      // Nothing pending: the page's input holds what the game's does (the game may have
      // refused a character, or cut the text at its limit).
      input.value = kb.prev = shown;
    }
  };
  return kb;
})();

// The screen's safe area: what a phone's notch, rounded corners and system bars leave
// clear (env(safe-area-inset-*), with the viewport's viewport-fit=cover), read when the
// game starts and whenever the page's size changes, and given to the game, whose HUD
// keeps inside it. Module.mazeSafeArea.test(insets) sets insets in CSS pixels instead
// (a test's hook: headless Chromium has no notch to report); test(null) reads again.
Module.mazeSafeArea = (function () {
  var probe = null, given = null;
  function read() {
    if (typeof runtimeInitialized === 'undefined' || !runtimeInitialized || !Module.canvas) return;
    if (!probe) {
      probe = document.createElement('div');
      probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
          'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) ' +
          'env(safe-area-inset-left,0px);';
      document.body.appendChild(probe);
    }
    var cs = getComputedStyle(probe);
    var v = given || { top: parseFloat(cs.paddingTop) || 0, right: parseFloat(cs.paddingRight) || 0,
                       bottom: parseFloat(cs.paddingBottom) || 0, left: parseFloat(cs.paddingLeft) || 0 };
    var r = Module.canvas.getBoundingClientRect();
    Module._mazegame_safe_area(v.top, v.right, v.bottom, v.left, r.width, r.height);
  }
  addEventListener('resize', read);
  addEventListener('orientationchange', read);
  return {
    read: read,
    test: function (insets) {
      given = insets;
      read();
    },
  };
})();

// Faces the game fetches only once a text needs them (the CJK faces, platform/sdl/
// web_page.cpp): the game asks with a letter no face has; the later face whose scripts
// hold it (mazePage.later: scripts, as ISO 15924 codes, to the face's file) is fetched
// once, written under the folder `dir` by its own name and added to the game's fonts. The game draws on meanwhile;
// the texts that needed the face draw again once it has come. The service worker keeps
// it for offline starts (it may not have served this fetch).
Module.mazeFonts = {
  faces: {}, // by file, once asked for: { state: 'fetching', 'came' or 'failed', cameAt }
  want: function (letter, dir) {
    if (!window.mazePage) return; // the page as linked, not laid out by package_page.py
    var scripts = Object.keys(mazePage.later);
    var n = scripts.findIndex(function (s) {
      return new RegExp(s.replace(/\w+/g, '\\p{sc=$&}'), 'u').test(String.fromCodePoint(letter));
    });
    var url = mazePage.later[scripts[n]];
    if (n < 0 || Module.mazeFonts.faces[url]) return;
    var face = Module.mazeFonts.faces[url] = { state: 'fetching' };
    mazePage.fetchLater(url).then(function (got) {
      var path = dir + '/' + url.split('/').pop();
      FS.mkdirTree(dir);
      FS.writeFile(path, got.bytes);
      face.state = 'came';
      face.cameAt = performance.now();
      Module._mazegame_font_came(stringToNewUTF8(path));
      if ('serviceWorker' in navigator)
        navigator.serviceWorker.ready.then(function (reg) {
          if (reg.active) reg.active.postMessage({ keep: got.url });
        });
    }, function (err) {
      face.state = 'failed';
      console.warn('fonts: ' + url + ' cannot be fetched: ' + err.message);
    });
  },
};

// The service worker (sw.js) keeps the page's files for offline starts. It is asked for
// once the game runs, when every file of this start is loaded: a new build's worker then
// takes over at once (this start runs on from memory) and serves the next start.
Module.mazeWorker = { state: 'none' };
Module.mazeStarted = function () {
  Module.mazeSafeArea.read();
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
