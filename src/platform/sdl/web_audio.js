// The page side of platform/sdl/web_audio.h: the browser's player of the game's sound.
// Runs inside the emscripten program's scope (--pre-js), before main().
//
// Once the game's device is open, the audio context is made at the first touch, click or
// key (browsers start sound only from a player's gesture; at once if one came before),
// at the mixer's rate, with the player of audio-worklet.js on the audio thread; each
// later gesture resumes it if the browser suspended it, and it is suspended while the
// page is hidden. Until it plays, clock() says -1 and the game sends nothing. Nothing
// here calls into the game.
Module.mazeAudio = (function () {
  var RATE = 44100; // the mixer's, as the SDL device has it
  var SCRIPT_FRAMES = 1024; // the script processor's buffer, when there is no worklet
  var a = {
    context: null,
    kind: 'none', // 'worklet', 'script' (no worklet in this browser), or 'none'
    ahead: 0, // frames past its clock the player may have played already
    heard: null, // the player's counts, once watch() asked for them (the page's test)
  };
  var wanted = false; // the game's device is open
  var touched = false; // a gesture came (before the device opened)
  var port = null; // the worklet's
  var queue = null; // the script processor's
  var node = null;
  var watched = false;

  a.clock = function () {
    var ctx = a.context;
    if (!node || !ctx || ctx.state !== 'running') return -1;
    return Math.round(ctx.currentTime * ctx.sampleRate);
  };

  // A block from the mixer's memory, copied out once and handed over with the message.
  a.post = function (start, ptr, frames) {
    var samples = HEAPF32.slice(ptr >> 2, (ptr >> 2) + 2 * frames);
    if (port) port.postMessage({ start: start, samples: samples }, [samples.buffer]);
    else if (queue) queue.push(start, samples, a.clock(), a.context.sampleRate);
  };

  // The page's test: the player reports its counts in `heard` after each block.
  a.watch = function () {
    watched = true;
    if (port) port.postMessage('watch');
    if (queue) a.heard = queue.counts;
  };

  a.open = function () {
    wanted = true;
    if (touched) start();
  };

  a.close = function () {
    wanted = false;
    if (node) {
      node.disconnect();
      node.onaudioprocess = null;
    }
    if (port) port.onmessage = null;
    if (a.context && a.context.state !== 'closed') a.context.close();
    node = port = queue = a.context = null;
    a.kind = 'none';
  };

  function play(ctx, through, kind) {
    through.connect(ctx.destination);
    node = through;
    a.kind = kind;
    // The browser renders in bursts of about its base latency, which may run ahead of
    // the clock the page reads; a script processor plays what it made up to two
    // buffers before.
    a.ahead = Math.round((ctx.baseLatency || 0) * ctx.sampleRate);
    if (kind === 'script') a.ahead += 2 * SCRIPT_FRAMES;
  }

  // No worklet: the same queue on the page's thread, through a script processor.
  function withoutWorklet(ctx, why) {
    console.log('sound: ' + why + '; playing through a script processor');
    var script = document.createElement('script');
    script.src = 'audio-worklet.js';
    script.onload = function () {
      if (a.context !== ctx) return; // closed meanwhile
      var q = new MazeSoundQueue();
      var processor = ctx.createScriptProcessor(SCRIPT_FRAMES, 0, 2);
      var next = -1; // the frame the next buffer plays at
      processor.onaudioprocess = function (e) {
        // The buffers play one after the other; the browser's playbackTime is only near
        // (Chromium's is off by up to a third of a buffer either way).
        var at = Math.round(e.playbackTime * ctx.sampleRate);
        if (next < 0 || Math.abs(at - next) > SCRIPT_FRAMES) next = at;
        var out = e.outputBuffer;
        q.render(next, out.getChannelData(0), out.getChannelData(1));
        next += SCRIPT_FRAMES;
      };
      queue = q;
      if (watched) a.heard = q.counts;
      play(ctx, processor, 'script');
    };
    script.onerror = function () {
      console.log('sound: the player cannot be loaded; the game is silent');
    };
    document.head.appendChild(script);
  }

  function start() {
    touched = true;
    if (!wanted) return;
    if (a.context) {
      if (a.context.state === 'suspended' || a.context.state === 'interrupted') a.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      wanted = false;
      console.log('sound: this browser has no Web Audio; the game is silent');
      return;
    }
    var ctx;
    try {
      ctx = new Context({ sampleRate: RATE, latencyHint: 'interactive' });
    } catch (e) {
      ctx = new Context(); // the mixer then runs at this context's rate
    }
    a.context = ctx;
    ctx.resume();
    if (!ctx.audioWorklet || typeof AudioWorkletNode !== 'function') {
      withoutWorklet(ctx, window.isSecureContext ? 'this browser has no audio worklets'
                                                 : 'audio worklets need a secure page (https)');
      return;
    }
    ctx.audioWorklet.addModule('audio-worklet.js').then(function () {
      if (a.context !== ctx) return; // closed meanwhile
      var worklet = new AudioWorkletNode(ctx, 'maze-sound',
                                         { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      port = worklet.port;
      port.onmessage = function (e) {
        a.heard = e.data;
      };
      if (watched) port.postMessage('watch');
      play(ctx, worklet, 'worklet');
    }, function (err) {
      if (a.context === ctx) withoutWorklet(ctx, 'the audio worklet does not load (' + err + ')');
    });
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    addEventListener(type, start, { capture: true, passive: true });
  });

  // A hidden page plays nothing (the game stops with its frames): its context is
  // suspended, so the audio thread does not run on in the background, and resumed when
  // the page shows again.
  var hiddenSuspend = false; // the context was suspended here, not by the browser
  function shown(visible) {
    var ctx = a.context;
    if (!ctx || ctx.state === 'closed') return;
    if (!visible && ctx.state === 'running') {
      hiddenSuspend = true;
      ctx.suspend();
    } else if (visible && hiddenSuspend) {
      hiddenSuspend = false;
      ctx.resume();
    }
  }
  document.addEventListener('visibilitychange', function () {
    shown(document.visibilityState !== 'hidden');
  });
  addEventListener('pagehide', function () { shown(false); });
  addEventListener('pageshow', function () { shown(document.visibilityState !== 'hidden'); });
  return a;
})();
