// The page side of platform/sdl/web_audio.h: the browser's player of the game's sound.
// Runs inside the emscripten program's scope (--pre-js), before main().
//
// The audio context is made at the first touch, click or key (browsers start sound only
// from a player's gesture), at the mixer's rate, with the player of audio-worklet.js on
// the audio thread; each later gesture resumes it if the browser suspended it. Until it
// plays, clock() says -1 and the game sends nothing.
Module.mazeAudio = (function () {
  var RATE = 44100; // the mixer's, as the SDL device has it
  var SCRIPT_FRAMES = 1024; // the script processor's buffer, when there is no worklet
  var a = {
    context: null,
    kind: 'none', // 'worklet', 'script' (no worklet in this browser), or 'none'
    latency: 0, // frames the player buffers beyond its clock
    heard: null, // the player's counts, once watch() asked for them (the page's test)
    closed: false,
  };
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

  a.close = function () {
    a.closed = true;
    if (node) node.disconnect();
    if (port) port.onmessage = null;
    if (a.context && a.context.state !== 'closed') a.context.close();
    node = port = queue = null;
  };

  function play(through) {
    through.connect(a.context.destination);
    node = through;
    a.latency = Math.round((a.context.baseLatency || 0) * a.context.sampleRate);
    if (a.kind === 'script') a.latency += 2 * SCRIPT_FRAMES;
  }

  // No worklet: the same queue on the page's thread, through a script processor.
  function withoutWorklet(why) {
    console.log('sound: ' + why + '; playing through a script processor');
    var script = document.createElement('script');
    script.src = 'audio-worklet.js';
    script.onload = function () {
      if (a.closed) return;
      var ctx = a.context;
      queue = new MazeSoundQueue();
      if (watched) a.heard = queue.counts;
      var processor = ctx.createScriptProcessor(SCRIPT_FRAMES, 0, 2);
      processor.onaudioprocess = function (e) {
        var out = e.outputBuffer;
        queue.render(Math.round(e.playbackTime * ctx.sampleRate), out.getChannelData(0), out.getChannelData(1));
      };
      a.kind = 'script';
      play(processor);
    };
    script.onerror = function () {
      console.log('sound: the player cannot be loaded; the game is silent');
    };
    document.head.appendChild(script);
  }

  function start() {
    if (a.closed) return;
    if (a.context) {
      if (a.context.state === 'suspended' || a.context.state === 'interrupted') a.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      a.closed = true;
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
      withoutWorklet(window.isSecureContext ? 'this browser has no audio worklets'
                                            : 'audio worklets need a secure page (https)');
      return;
    }
    ctx.audioWorklet.addModule('audio-worklet.js').then(function () {
      if (a.closed) return;
      var worklet = new AudioWorkletNode(ctx, 'maze-sound',
                                         { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
      port = worklet.port;
      port.onmessage = function (e) {
        a.heard = e.data;
      };
      if (watched) port.postMessage('watch');
      a.kind = 'worklet';
      play(worklet);
    }, function (err) {
      if (!a.closed) withoutWorklet('the audio worklet does not load (' + err + ')');
    });
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    addEventListener(type, start, { capture: true, passive: true });
  });
  return a;
})();
